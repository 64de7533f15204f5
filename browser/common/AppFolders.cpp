#include "AppFolders.h"

#include <glib.h>
#include <glib/gstdio.h>



namespace {

constexpr const char* kProductName = "Orvane";
constexpr const char* kFolderName = "orvane";

std::string Join(const char* a, const char* b) {
  g_autofree char* joined = g_build_filename(a, b, nullptr);
  return joined;
}

}  // namespace

namespace AppFolders {

std::string Documents() {
  // GLib caches the XDG special directories for the life of the process and
  // answers $HOME itself when the documents entry is missing.
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (documents && g_strcmp0(documents, g_get_home_dir()) != 0) return documents;
  return Join(g_get_home_dir(), "Documents");
}

std::string SettingsFolder() {
  std::string folder = Join(Documents().c_str(), kProductName);
  Ensure(folder);
  return folder;
}

std::string PrivateIniPath() { return Join(SettingsFolder().c_str(), "private.ini"); }

std::string ConfigFolder() { return Join(g_get_user_config_dir(), kFolderName); }
std::string CacheFolder() { return Join(g_get_user_cache_dir(), kFolderName); }
std::string DataFolder() { return Join(g_get_user_data_dir(), kFolderName); }

bool Ensure(const std::string& folder) { return g_mkdir_with_parents(folder.c_str(), 0700) == 0; }

}  // namespace AppFolders
