#pragma once

#include <glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The private settings file, private.ini, in the settings folder. The
// program rewrites it from its built-in default at every start; pages only
// read it. Reading follows the rules of the Windows INI functions: section
// and key names compare without regard to case, the first matching section
// and in it the first matching key count, spaces and tabs around names and
// values are dropped, as is one pair of quotes around a value, and lines
// that start with ';' are comments.
namespace PrivateIni {

// Rewrites the file at path with the built-in default, whatever it held. A
// missing default (null) or a file that cannot be written skips the step:
// the program starts all the same. Returns whether the file was written.
bool ResetFromDefault(const std::string& path, GBytes* builtInDefault);

// The value of key in section of an INI text; nothing when either is
// missing (or the key has no '=').
std::optional<std::string> FindValue(std::string_view content, std::string_view section, std::string_view key);

// The integer a value stands for: leading blanks, an optional sign, then
// decimal digits, or hexadecimal, octal or binary digits after 0x, 0o or
// 0b, read up to the first other character (0 when there are none).
// Wraps around as a 32-bit integer does.
int32_t ParseInteger(std::string_view value);

// The file's value for key in section: "" when the key or the file is
// missing.
std::string ReadString(const std::string& path, std::string_view section, std::string_view key);
// The file's value as an integer: def when the key or the file is missing
// or the value is empty.
int32_t ReadInt(const std::string& path, std::string_view section, std::string_view key, int32_t def);

}  // namespace PrivateIni
