#pragma once

#include <jsc/jsc.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How script values become the bridge's parameter types.
namespace BridgeArguments {

// A string parameter: a JavaScript string whole, as UTF-8, with every lone
// surrogate replaced by U+FFFD; null and undefined are the null string (no
// value); numbers and booleans in their JavaScript string form. Anything
// else is a type mismatch (nothing returned, error set).
using StringArg = std::optional<std::string>;
bool ToString(JSCValue* value, StringArg* out, std::string* error);

// An integer parameter: a number that is a whole number in the signed
// 32-bit range, or a string holding one (an optional sign and decimal
// digits). Anything else is a type mismatch.
bool ToInt(JSCValue* value, int32_t* out, std::string* error);

// The same rule for the text of a string.
std::optional<int32_t> ParseIntText(const std::string& text);

// The length of UTF-8 text as a script counts it, in UTF-16 code units.
size_t ScriptLength(std::string_view utf8);

}  // namespace BridgeArguments
