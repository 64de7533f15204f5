#pragma once

#include <string>

// The surroundings of one integration test process.
namespace TestEnvironment {

std::string Home();
// Where the recording default browser writes each address it is given,
// one a line.
std::string OpenedUrisFile();
std::string OpenedUris();

}  // namespace TestEnvironment
