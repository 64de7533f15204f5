#include "BridgeArguments.h"

#include <glib.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr gunichar kReplacement = 0xFFFD;

std::string Describe(JSCValue* value) {
  if (jsc_value_is_boolean(value)) return "a boolean";
  if (jsc_value_is_array(value)) return "an array";
  if (jsc_value_is_function(value)) return "a function";
  if (jsc_value_is_object(value)) return "an object";
  return "a value of another type";
}

// Takes bytes over.
std::string BytesToString(GBytes* taken) {
  g_autoptr(GBytes) bytes = taken;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return std::string(data ? data : "", size);
}

// Four hexadecimal digits at json[pos] (before end), as a UTF-16 code unit.
std::optional<gunichar> CodeUnitAt(std::string_view json, size_t pos, size_t end) {
  if (pos + 4 > end) return std::nullopt;
  gunichar unit = 0;
  for (size_t i = pos; i < pos + 4; ++i) {
    const int digit = g_ascii_xdigit_value(json[i]);
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<gunichar>(digit);
  }
  return unit;
}

bool IsHighSurrogate(gunichar unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(gunichar unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, gunichar c) {
  char buffer[6];
  out.append(buffer, static_cast<size_t>(g_unichar_to_utf8(c, buffer)));
}

// The text of a JSON string literal as the engine's JSON serialiser writes
// it, as UTF-8: escapes resolved, surrogate pairs joined, a lone surrogate
// replaced by U+FFFD. Nothing when json is not a string literal.
std::optional<std::string> DecodeJsonString(std::string_view json) {
  if (json.size() < 2 || json.front() != '"' || json.back() != '"') return std::nullopt;
  const size_t end = json.size() - 1;  // The closing quote.
  std::string text;
  text.reserve(end);
  for (size_t i = 1; i < end; ++i) {
    if (json[i] != '\\') {
      text += json[i];
      continue;
    }
    if (++i == end) return std::nullopt;
    switch (json[i]) {
      case '"': text += '"'; break;
      case '\\': text += '\\'; break;
      case '/': text += '/'; break;
      case 'b': text += '\b'; break;
      case 'f': text += '\f'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case 'u': {
        const std::optional<gunichar> unit = CodeUnitAt(json, i + 1, end);
        if (!unit) return std::nullopt;
        i += 4;
        gunichar c = *unit;
        if (IsHighSurrogate(c)) {
          const bool escapeFollows = i + 2 < end && json[i + 1] == '\\' && json[i + 2] == 'u';
          const std::optional<gunichar> low = escapeFollows ? CodeUnitAt(json, i + 3, end) : std::nullopt;
          if (low && IsLowSurrogate(*low)) {
            c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
            i += 6;
          } else {
            c = kReplacement;
          }
        } else if (IsLowSurrogate(c)) {
          c = kReplacement;
        }
        AppendUtf8(text, c);
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return text;
}

// The engine's own string conversion ends a string at its first lone
// surrogate. Its JSON serialiser escapes lone surrogates instead (and NUL
// characters), so the string's text goes through JSON.
std::optional<std::string> WholeString(JSCValue* value) {
  g_autofree char* json = jsc_value_to_json(value, 0);
  if (!json) return std::nullopt;
  return DecodeJsonString(json);
}

}  // namespace

namespace BridgeArguments {

bool ToString(JSCValue* value, StringArg* out, std::string* error) {
  if (jsc_value_is_null(value) || jsc_value_is_undefined(value)) {
    *out = std::nullopt;
    return true;
  }
  if (jsc_value_is_string(value)) {
    *out = WholeString(value);
    if (*out) return true;
    *error = "the string cannot be read";
    return false;
  }
  if (jsc_value_is_number(value) || jsc_value_is_boolean(value)) {
    *out = BytesToString(jsc_value_to_string_as_bytes(value));
    return true;
  }
  *error = "type mismatch: expected a string, got " + Describe(value);
  return false;
}

std::optional<int32_t> ParseIntText(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return std::nullopt;
  for (size_t j = i; j < text.size(); ++j) {
    if (text[j] < '0' || text[j] > '9') return std::nullopt;
  }
  // More digits than any 32-bit number has (after leading zeros) is out of
  // range; strtoll then reads the rest exactly.
  const size_t firstNonZero = text.find_first_not_of('0', i);
  if (firstNonZero != std::string::npos && text.size() - firstNonZero > 10) return std::nullopt;
  const long long number = std::strtoll(text.c_str(), nullptr, 10);
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(number);
}

bool ToInt(JSCValue* value, int32_t* out, std::string* error) {
  if (jsc_value_is_number(value)) {
    const double number = jsc_value_to_double(value);
    if (std::isfinite(number) && std::trunc(number) == number && number >= std::numeric_limits<int32_t>::min() &&
        number <= std::numeric_limits<int32_t>::max()) {
      *out = static_cast<int32_t>(number);
      return true;
    }
    *error = "type mismatch: expected a whole number in the 32-bit range";
    return false;
  }
  if (jsc_value_is_string(value)) {
    const std::optional<std::string> text = WholeString(value);
    if (std::optional<int32_t> parsed = text ? ParseIntText(*text) : std::nullopt) {
      *out = *parsed;
      return true;
    }
    *error = "type mismatch: the string does not hold a whole number in the 32-bit range";
    return false;
  }
  *error = "type mismatch: expected an integer, got " +
           (jsc_value_is_null(value) || jsc_value_is_undefined(value) ? std::string("null or undefined")
                                                                       : Describe(value));
  return false;
}

size_t ScriptLength(std::string_view utf8) {
  size_t length = 0;
  for (char byte : utf8) {
    const auto b = static_cast<unsigned char>(byte);
    if ((b & 0xC0) == 0x80) continue;  // A continuation byte.
    // A four-byte sequence is a character beyond the BMP: a surrogate pair.
    length += (b & 0xF8) == 0xF0 ? 2 : 1;
  }
  return length;
}

}  // namespace BridgeArguments
