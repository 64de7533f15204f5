#include "CaseKey.h"

#include <glib.h>

#include <algorithm>

std::string CaseKey(std::string_view name) {
  // ASCII text, which nearly every name is, folds to its lower case and is
  // normalised already; every store call folds two names.
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != 0; })) {
    std::string key(name);
    for (char& c : key) c = g_ascii_tolower(c);
    return key;
  }
  // A copy, so an empty name (whose view may hold no pointer at all) is an
  // empty C string like any other.
  const std::string text(name);
  g_autofree char* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  g_autofree char* folded = g_utf8_casefold(valid, -1);
  g_autofree char* normal = g_utf8_normalize(folded, -1, G_NORMALIZE_DEFAULT);
  return normal ? normal : folded;
}
