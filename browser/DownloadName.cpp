/*
 * Makes a usable file name in two steps: Safe cleans a suggestion, and Free numbers a name until
 * it meets one not taken. Both cut by whole UTF-8 characters against one byte limit, and shorten
 * the stem in preference to the extension. Free cleans nothing itself, so a server's suggestion
 * has to go through Safe first.
 */
#include "DownloadName.h"

#include <glib.h>

#include <algorithm>

#include "GLibPtr.h"

namespace {

// Counted in bytes, not characters: at three bytes each, 85 Chinese characters fill it.
constexpr size_t kMaxBytes = 255;

bool Dropped(gunichar c) {
  const GUnicodeType type = g_unichar_type(c);
  return type == G_UNICODE_CONTROL || type == G_UNICODE_FORMAT || type == G_UNICODE_LINE_SEPARATOR ||
         type == G_UNICODE_PARAGRAPH_SEPARATOR;
}

bool Blank(gunichar c) { return c == '.' || g_unichar_isspace(c); }

// The dot starting name's extension, or npos for none (a dot at the start
// is no extension).
size_t ExtensionAt(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == 0 ? std::string::npos : dot;
}

// The longest prefix of text of at most bytes bytes that ends on a
// character's boundary.
std::string CutUtf8(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  const char* start = text.c_str();
  const char* end = start;
  // Stops before the character that would pass the limit: two three-byte characters cut to 4 bytes
  // leave 3. Stepping this way needs valid UTF-8.
  while (*end) {
    const char* next = g_utf8_next_char(end);
    if (static_cast<size_t>(next - start) > bytes) break;
    end = next;
  }
  return std::string(start, end);
}

}  // namespace

std::string DownloadName::Safe(const std::string& suggested) {
  // Has to come first: the character steps below would misread or overrun malformed bytes.
  const std::string valid = TakeGString(g_utf8_make_valid(suggested.c_str(), static_cast<gssize>(suggested.size())));
  const size_t slash = valid.find_last_of("/\\");
  const std::string last = slash == std::string::npos ? valid : valid.substr(slash + 1);

  std::string kept;
  for (const char* p = last.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (Dropped(c)) continue;
    // Tests kept, not the position, so a dropped character in front does not shield a dot: a
    // zero-width space followed by ".bashrc" still gives "bashrc".
    if (kept.empty() && Blank(c)) continue;
    kept.append(p, static_cast<size_t>(g_utf8_next_char(p) - p));
  }
  while (!kept.empty() && g_ascii_isspace(kept.back())) kept.pop_back();
  if (kept.empty()) return kFallback;

  if (kept.size() > kMaxBytes) {
    const size_t dot = ExtensionAt(kept);
    // Capped at 127 bytes, so an overlong extension still leaves the stem at least 128.
    const std::string extension = dot == std::string::npos ? "" : CutUtf8(kept.substr(dot), kMaxBytes / 2);
    // Without an extension dot is npos, and min takes the whole name. A 300-byte ASCII name ending
    // in ".pdf" keeps 251 bytes of stem plus 4 of extension.
    kept = CutUtf8(kept.substr(0, std::min(dot, kept.size())), kMaxBytes - extension.size()) + extension;
  }
  return kept;
}

std::string DownloadName::Free(const std::string& name, const std::function<bool(const std::string&)>& exists) {
  if (!exists(name)) return name;
  const size_t dot = ExtensionAt(name);
  const std::string stem = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  for (int n = 1;; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    // The stem gives way to the number: for a 255-byte ASCII name ending in ".pdf", " (1)" and the
    // extension take 8 bytes and the stem keeps 247.
    const std::string candidate = CutUtf8(stem, kMaxBytes - suffix.size() - extension.size()) + suffix + extension;
    if (!exists(candidate)) return candidate;
  }
}
