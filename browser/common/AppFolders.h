#pragma once

#include <string>

// Where the program keeps its files. Every path comes from HOME and the XDG
// variables, so a test that sets them finds everything the program wrote.
namespace AppFolders {

// The user's Documents folder: the XDG documents directory, or
// $HOME/Documents where none is configured.
std::string Documents();

// The settings folder in Documents named after the product, created on
// demand; holds private.ini and the cached avatar.
std::string SettingsFolder();

// private.ini in the settings folder.
std::string PrivateIniPath();

// The program's own folders under $XDG_CONFIG_HOME, $XDG_CACHE_HOME and
// $XDG_DATA_HOME (not created here).
std::string ConfigFolder();
std::string CacheFolder();
std::string DataFolder();

// Creates folder and its parents; false when that fails.
bool Ensure(const std::string& folder);

}  // namespace AppFolders
