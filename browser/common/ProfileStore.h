#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

// The per-user profile: named integer and string values in sections, kept in
// an SQLite database that the program and every web process read and write
// at once. Names keep the case they were first written with but compare
// without regard to case; integers and strings are kept apart (a value has
// the kind of its last write). Every write is committed before it returns,
// so a reader in any process sees it at once, and a process killed at any
// moment loses no write that had returned.
//
// Failures (an unreadable database, a lock held too long) are logged; reads
// then give their defaults and writes change nothing.
class CProfileStore {
 public:
  // The store's file for this user: profile.sqlite in the program's folder
  // under $XDG_CONFIG_HOME.
  static std::string DefaultPath();

  explicit CProfileStore(std::string path);
  ~CProfileStore();
  CProfileStore(const CProfileStore&) = delete;
  CProfileStore& operator=(const CProfileStore&) = delete;

  void WriteInt(const std::string& section, const std::string& name, int32_t value);
  void WriteString(const std::string& section, const std::string& name, const std::string& value);
  // The stored integer; def when the name is missing or holds a string.
  int32_t GetInt(const std::string& section, const std::string& name, int32_t def);
  // The stored string; def when the name is missing or holds an integer.
  std::string GetString(const std::string& section, const std::string& name, const std::string& def);
  // The stored string, or nothing when the name is missing or holds an
  // integer (an empty string is a value).
  std::optional<std::string> FindString(const std::string& section, const std::string& name);

 private:
  enum class Kind { Integer = 1, String = 2 };

  bool Open();
  void Write(const std::string& section, const std::string& name, Kind kind, int32_t number,
             const std::string& text);
  void LogError(const char* what);

  const std::string m_path;
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_write = nullptr;
  sqlite3_stmt* m_read = nullptr;
  bool m_failed = false;
};
