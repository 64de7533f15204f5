#pragma once

#include <glib.h>

#include <string>

// The private settings file, private.ini, in the settings folder.
namespace PrivateIni {

// Rewrites the file at path with the built-in default, whatever it held. A
// missing default (null) or a file that cannot be written skips the step:
// the program starts all the same. Returns whether the file was written.
bool ResetFromDefault(const std::string& path, GBytes* builtInDefault);

}  // namespace PrivateIni
