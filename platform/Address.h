#pragma once

#include <string>

// Web addresses as the user or a build setting writes them.
namespace Address {

// The scheme an address is written with, in lower case; empty when it has
// none. "localhost:8080/a" has none: what follows the colon is a port.
std::string SchemeOf(const std::string& address);

// The address as a browser's address bar would load it: one written without
// any scheme ("www.example.com/a.htm") gets "http://" in front; one with a
// scheme, whichever it is, is left as it is.
std::string WithDefaultScheme(const std::string& address);

// True for http and https addresses, in any letter case.
bool IsWebAddress(const std::string& address);

}  // namespace Address
