#include "Address.h"

#include <glib.h>

#include "GLibPtr.h"

namespace Address {

namespace {

// Whether text, the part after the first colon, is a port: digits up to the
// end or up to the path, query or fragment.
bool StartsWithPort(const std::string& text) {
  size_t digits = 0;
  while (digits < text.size() && g_ascii_isdigit(text[digits])) ++digits;
  if (digits == 0) return false;
  return digits == text.size() || text[digits] == '/' || text[digits] == '?' || text[digits] == '#';
}

}  // namespace

std::string SchemeOf(const std::string& address) {
  // A scheme is letters, digits, '+', '-' and '.', starting with a letter,
  // followed by ':'.
  CGCharPtr scheme(g_uri_parse_scheme(address.c_str()));
  if (!scheme) return {};
  const std::string rest = address.substr(std::string(scheme.get()).size() + 1);
  if (StartsWithPort(rest)) return {};
  return TakeGString(g_ascii_strdown(scheme.get(), -1));
}

std::string WithDefaultScheme(const std::string& address) {
  if (address.empty() || !SchemeOf(address).empty()) return address;
  return "http://" + address;
}

bool IsWebAddress(const std::string& address) {
  const std::string scheme = SchemeOf(address);
  return scheme == "http" || scheme == "https";
}

}  // namespace Address
