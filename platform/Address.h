#pragma once

#include <string>

// Web addresses as the user or a build setting writes them.
namespace Address {

// The address as a browser's address bar would load it: one written without
// a scheme ("www.example.com/a.htm") gets "http://" in front.
std::string WithDefaultScheme(const std::string& address);

// True for http and https addresses, in any letter case.
bool IsWebAddress(const std::string& address);

}  // namespace Address
