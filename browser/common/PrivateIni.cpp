/*
 * Looks up single values in an INI file and can put the built-in default in the file's place. A
 * read goes through ReadText, which brings the bytes to UTF-8, then FindValue, which walks the
 * lines of the text, and for numbers ParseInteger. Nothing is cached: ReadString and ReadInt load
 * the file again on each call, so a change between two calls shows in the second.
 */
#include "PrivateIni.h"

#include <vector>

#include "CaseKey.h"

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// The lines are views into content and hold only as long as it does. Empty lines are kept;
// FindValue skips them.
std::vector<std::string_view> Lines(std::string_view content) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '\r' && content[i] != '\n') continue;
    lines.push_back(content.substr(start, i - start));
    // CR LF is one line end: in "a", CR, LF, "b" the CR at 1 moves i to 2 and start to 3, so no
    // empty line comes between "a" and "b".
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < content.size()) lines.push_back(content.substr(start));
  return lines;
}

// The file as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 with its
// mark is converted.
std::optional<std::string> ReadText(const std::string& path) {
  g_autofree char* raw = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &raw, &length, nullptr)) return std::nullopt;
  std::string bytes(raw, length);
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
  const bool utf16le = bytes.rfind("\xFF\xFE", 0) == 0;
  const bool utf16be = bytes.rfind("\xFE\xFF", 0) == 0;
  if (utf16le || utf16be) {
    gsize written = 0;
    g_autofree char* converted = g_convert(bytes.data() + 2, static_cast<gssize>(bytes.size() - 2), "UTF-8",
                                           utf16le ? "UTF-16LE" : "UTF-16BE", nullptr, &written, nullptr);
    // Text that cannot be converted counts as an empty file: lookups find nothing and ReadInt
    // gives its default.
    if (!converted) return std::string();
    return std::string(converted, written);
  }
  return bytes;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Above every base ParseInteger uses, so such a character ends the number.
  return 99;
}

}  // namespace

namespace PrivateIni {

bool ResetFromDefault(const std::string& path, GBytes* builtInDefault) {
  if (!builtInDefault) return false;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(builtInDefault, &size));
  g_autoptr(GError) error = nullptr;
  // Written to a temporary file and renamed over the old one, so a reader
  // never sees half a file.
  if (!g_file_set_contents(path.c_str(), data, static_cast<gssize>(size), &error)) {
    g_debug("private.ini not reset: %s", error->message);
    return false;
  }
  return true;
}

std::optional<std::string> FindValue(std::string_view content, std::string_view section, std::string_view key) {
  const std::string sectionKey = CaseKey(Trim(section));
  const std::string keyKey = CaseKey(Trim(key));
  bool inSection = false;
  bool sectionSeen = false;
  for (std::string_view line : Lines(content)) {
    line = Trim(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // Only the first section of that name is searched.
      if (sectionSeen) return std::nullopt;
      const size_t close = line.rfind(']');
      // Takes what lies between '[' and the last ']', or the rest of the line where there is none:
      // "[Main]" has close at 5 and gives the 4 characters from 1.
      const std::string_view name = Trim(line.substr(1, (close == std::string_view::npos ? line.size() : close) - 1));
      inSection = CaseKey(name) == sectionKey;
      sectionSeen = inSection;
      continue;
    }
    if (!inSection) continue;
    const size_t equals = line.find('=');
    if (CaseKey(Trim(line.substr(0, equals))) != keyKey) continue;
    // The first matching key decides even without '=': a later line with the same key and a value
    // is not looked at.
    if (equals == std::string_view::npos) return std::nullopt;
    std::string_view value = Trim(line.substr(equals + 1));
    // The size test keeps a lone quote from counting as both ends. Blanks inside the quotes
    // survive, as the value is not trimmed again.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return std::nullopt;
}

int32_t ParseInteger(std::string_view value) {
  size_t i = value.find_first_not_of(kBlanks);
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (value[i] == '+' || value[i] == '-') negative = value[i++] == '-';
  unsigned base = 10;
  if (i + 1 < value.size() && value[i] == '0') {
    switch (value[i + 1]) {
      case 'x': case 'X': base = 16; break;
      case 'o': case 'O': base = 8; break;
      case 'b': case 'B': base = 2; break;
      default: break;
    }
    // Only a base letter after the 0 is skipped with it: "-0x10" is read from i = 3 and gives -16,
    // while "010" stays decimal and gives 10.
    if (base != 10) i += 2;
  }
  uint32_t result = 0;
  for (; i < value.size(); ++i) {
    const int digit = DigitValue(value[i]);
    if (digit >= static_cast<int>(base)) break;
    result = result * base + static_cast<uint32_t>(digit);
  }
  // Unsigned arithmetic wraps by definition, where signed overflow would be undefined:
  // "4294967295" gives -1.
  return static_cast<int32_t>(negative ? 0u - result : result);
}

std::string ReadString(const std::string& path, std::string_view section, std::string_view key) {
  const std::optional<std::string> text = ReadText(path);
  if (!text) return {};
  return FindValue(*text, section, key).value_or(std::string());
}

int32_t ReadInt(const std::string& path, std::string_view section, std::string_view key, int32_t def) {
  const std::string value = ReadString(path, section, key);
  // A value that is there but starts with no digit, such as "abc", gives 0 and not def.
  return value.empty() ? def : ParseInteger(value);
}

}  // namespace PrivateIni
