#include "Address.h"

#include <glib.h>

#include "GLibPtr.h"

namespace Address {

std::string WithDefaultScheme(const std::string& address) {
  if (address.empty()) return address;
  // A scheme is letters, digits, '+', '-' and '.', starting with a letter,
  // followed by ':'. "localhost:8080/x" would parse as scheme "localhost",
  // so a scheme must also be followed by "//" unless it is one of the
  // schemes that never has an authority.
  CGCharPtr scheme(g_uri_parse_scheme(address.c_str()));
  if (scheme) {
    const std::string rest = address.substr(std::string(scheme.get()).size() + 1);
    const std::string lower = TakeGString(g_ascii_strdown(scheme.get(), -1));
    if (rest.rfind("//", 0) == 0 || lower == "about" || lower == "data" || lower == "javascript" ||
        lower == "mailto" || lower == "blob") {
      return address;
    }
  }
  return "http://" + address;
}

bool IsWebAddress(const std::string& address) {
  CGCharPtr scheme(g_uri_parse_scheme(address.c_str()));
  if (!scheme) return false;
  return g_ascii_strcasecmp(scheme.get(), "http") == 0 || g_ascii_strcasecmp(scheme.get(), "https") == 0;
}

}  // namespace Address
