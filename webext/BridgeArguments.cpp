#include "BridgeArguments.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

std::string Describe(JSCValue* value) {
  if (jsc_value_is_boolean(value)) return "a boolean";
  if (jsc_value_is_array(value)) return "an array";
  if (jsc_value_is_function(value)) return "a function";
  if (jsc_value_is_object(value)) return "an object";
  return "a value of another type";
}

std::string BytesToString(GBytes* bytes) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data ? data : "", size);
  g_bytes_unref(bytes);
  return text;
}

}  // namespace

namespace BridgeArguments {

bool ToString(JSCValue* value, StringArg* out, std::string* error) {
  if (jsc_value_is_null(value) || jsc_value_is_undefined(value)) {
    *out = std::nullopt;
    return true;
  }
  if (jsc_value_is_string(value) || jsc_value_is_number(value) || jsc_value_is_boolean(value)) {
    // As bytes, so a string holding NUL characters arrives whole.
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
    if (std::optional<int32_t> parsed = ParseIntText(BytesToString(jsc_value_to_string_as_bytes(value)))) {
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

}  // namespace BridgeArguments
