#include "PrivateIni.h"

namespace PrivateIni {

bool ResetFromDefault(const std::string& path, GBytes* builtInDefault) {
  if (!builtInDefault) return false;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(builtInDefault, &size));
  GError* error = nullptr;
  // Written to a temporary file and renamed over the old one, so a reader
  // never sees half a file.
  if (!g_file_set_contents(path.c_str(), data, static_cast<gssize>(size), &error)) {
    g_debug("private.ini not reset: %s", error->message);
    g_error_free(error);
    return false;
  }
  return true;
}

}  // namespace PrivateIni
