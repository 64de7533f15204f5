#include "GameAddress.h"

#include <glib.h>

#include <string_view>

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The address as a URL parser sees it before it looks for a scheme.
std::string Cleaned(const std::string& address) {
  std::string text;
  for (char c : address) {
    if (c != '\t' && c != '\n' && c != '\r') text += c;
  }
  size_t first = 0;
  while (first < text.size() && IsBlankOrControl(text[first])) ++first;
  size_t end = text.size();
  while (end > first && IsBlankOrControl(text[end - 1])) --end;
  return text.substr(first, end - first);
}

// "localhost:8080/game", "127.0.0.1:8080", "games.example:8080?x": a host
// and a port, which a scheme parser would take for a scheme. Only names
// that cannot be a scheme of their own (no scheme of a web engine holds a
// dot) or that name the local host count.
bool IsHostAndPort(std::string_view host, std::string_view rest) {
  if (host != "localhost" && host.find('.') == std::string_view::npos) return false;
  size_t digits = 0;
  while (digits < rest.size() && g_ascii_isdigit(rest[digits])) ++digits;
  return digits > 0 && (digits == rest.size() || rest[digits] == '/' || rest[digits] == '?' || rest[digits] == '#');
}

}  // namespace

namespace GameAddress {

std::string SchemeOf(const std::string& address) {
  const std::string text = Cleaned(address);
  g_autofree char* scheme = g_uri_parse_scheme(text.c_str());
  if (!scheme) return {};
  std::string lower(scheme);
  for (char& c : lower) c = g_ascii_tolower(c);
  if (IsHostAndPort(lower, std::string_view(text).substr(lower.size() + 1))) return {};
  return lower;
}

bool MayOpen(const std::string& address) {
  const std::string scheme = SchemeOf(address);
  return scheme.empty() || scheme == "http" || scheme == "https" || scheme == kPortalScheme;
}

}  // namespace GameAddress
