#include "CaseKey.h"

#include <glib.h>

std::string CaseKey(std::string_view name) {
  // A copy, so an empty name (whose view may hold no pointer at all) is an
  // empty C string like any other.
  const std::string text(name);
  g_autofree char* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  g_autofree char* folded = g_utf8_casefold(valid, -1);
  g_autofree char* normal = g_utf8_normalize(folded, -1, G_NORMALIZE_DEFAULT);
  return normal ? normal : folded;
}
