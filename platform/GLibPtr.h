#pragma once

#include <glib.h>

#include <memory>
#include <string>

// Owners for the plain GLib allocations the program handles.
struct CGFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
struct CGErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};
struct CGVariantDeleter {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
struct CGStrvDeleter {
  void operator()(char** v) const { g_strfreev(v); }
};

using CGCharPtr = std::unique_ptr<char, CGFreeDeleter>;
using CGErrorPtr = std::unique_ptr<GError, CGErrorDeleter>;
using CGVariantPtr = std::unique_ptr<GVariant, CGVariantDeleter>;
using CGStrvPtr = std::unique_ptr<char*, CGStrvDeleter>;

// Takes a g_malloc'ed string and returns it as a std::string ("" for null).
inline std::string TakeGString(char* s) {
  CGCharPtr owner(s);
  return s ? std::string(s) : std::string();
}
