/*
 * Creates a uniquely named temporary folder and deletes its whole tree again, with small helpers
 * to read, write and list files. Setting up and writing throw on failure, while reading, listing
 * and deleting ignore errors.
 */
#include "TempDir.h"

#include <algorithm>

#include <glib.h>
#include <gio/gio.h>

#include <stdexcept>

namespace {

// Removes file and, for a folder, what it holds. A symbolic link is
// removed itself, never followed: what it points at is no test's.
void RemoveTree(GFile* file) {
  const GFileType type = g_file_query_file_type(file, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr);
  GFileEnumerator* children =
      type == G_FILE_TYPE_DIRECTORY
          ? g_file_enumerate_children(file, G_FILE_ATTRIBUTE_STANDARD_NAME, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS,
                                      nullptr, nullptr)
          : nullptr;
  if (children) {
    GFileInfo* info = nullptr;
    // Both info and child belong to the enumerator and are replaced at each step, so neither is
    // released here.
    GFile* child = nullptr;
    while (g_file_enumerator_iterate(children, &info, &child, nullptr, nullptr) && info) RemoveTree(child);
    g_object_unref(children);
  }
  // A folder can be deleted only when empty, so this comes after its children.
  g_file_delete(file, nullptr, nullptr);
}

}  // namespace

CTempDir::CTempDir() {
  GError* error = nullptr;
  char* path = g_dir_make_tmp("orvane-test-XXXXXX", &error);
  if (!path) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error(message);
  }
  m_path = path;
  g_free(path);
}

CTempDir::~CTempDir() {
  GFile* root = g_file_new_for_path(m_path.c_str());
  RemoveTree(root);
  g_object_unref(root);
}

std::string ReadFile(const std::string& path) {
  char* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return {};
  // Built with the length, so that zero bytes in a binary file do not end the content early.
  std::string result(contents, length);
  g_free(contents);
  return result;
}

void WriteFile(const std::string& path, const std::string& content) {
  if (!g_file_set_contents(path.c_str(), content.data(), static_cast<gssize>(content.size()), nullptr)) {
    throw std::runtime_error("cannot write " + path);
  }
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list. GDir leaves out "." and ".." itself.
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  while (const char* name = dir ? g_dir_read_name(dir) : nullptr) names.emplace_back(name);
  if (dir) g_dir_close(dir);
  std::sort(names.begin(), names.end());
  return names;
}
