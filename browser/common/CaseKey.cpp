#include "CaseKey.h"

#include <glib.h>

std::string CaseKey(std::string_view name) {
  char* valid = g_utf8_make_valid(name.data(), static_cast<gssize>(name.size()));
  char* folded = g_utf8_casefold(valid, -1);
  char* normal = g_utf8_normalize(folded, -1, G_NORMALIZE_DEFAULT);
  std::string key = normal ? normal : folded;
  g_free(normal);
  g_free(folded);
  g_free(valid);
  return key;
}
