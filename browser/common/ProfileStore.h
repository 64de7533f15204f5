#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ProfileValues.h"
#include "WalCheckpointer.h"

// The per-user profile: named integer and string values in sections, kept in
// an SQLite database that the program and every web process read and write
// at once. Names keep the case they were first written with but compare
// without regard to case; integers and strings are kept apart (a value has
// the kind of its last write). Every write is committed before it returns,
// so a reader in any process sees it at once, and a process killed at any
// moment loses no write that had returned. The log of commits is copied
// back into the database on a thread of its own, so a write does not wait
// for the disk to be synced; only a log grown far past that (a page that
// writes faster than the disk syncs) is copied back by the write itself.
//
// The database is opened on first use. A database that cannot be opened is
// tried again at the next call; one whose folder cannot be written is opened
// for reading, so reads still give what was stored, and opened for writing
// again at the next write. Reads that fail give their defaults; writes that
// fail say so. The first failure of a run of failures is logged, once.
//
// A file deleted or replaced while the store has it open is noticed at the
// next call, and a new file is made at the store's path, as whoever deleted
// the old one meant: a write is acknowledged only once it is in the file at
// the store's path, so the next start reads every acknowledged write. The
// log and shared-memory files a deleted database leaves behind are removed
// before the new one is made, under a lock on the folder that every open
// for writing takes, so a process that writes to the old files before it
// notices the deletion cannot touch the new ones.
class CProfileStore : public IProfileValues {
 public:
  // Whether the store makes its folder when it is missing (the program's
  // own stores), or leaves the folder as it finds it (a page's process,
  // whose sandbox shows it the folder only when it existed as the process
  // started).
  enum class Folder { MadeWhenMissing, AsFound };

  // The store's file for this user: profile.sqlite in the program's folder
  // under $XDG_CONFIG_HOME.
  static std::string DefaultPath();

  explicit CProfileStore(std::string path, Folder folder = Folder::MadeWhenMissing);
  ~CProfileStore();
  CProfileStore(const CProfileStore&) = delete;
  CProfileStore& operator=(const CProfileStore&) = delete;

  // Store the value; false when it was not stored, with the reason in
  // *reason when one is asked for (a full disk, a read-only folder, a
  // database that cannot be opened).
  bool WriteInt(const std::string& section, const std::string& name, int32_t value,
                std::string* reason = nullptr) override;
  bool WriteString(const std::string& section, const std::string& name, const std::string& value,
                   std::string* reason = nullptr) override;
  // The stored integer; def when the name is missing or holds a string.
  int32_t GetInt(const std::string& section, const std::string& name, int32_t def) override;
  // The stored string; def when the name is missing or holds an integer.
  std::string GetString(const std::string& section, const std::string& name, const std::string& def) override;
  // The stored string, or nothing when the name is missing or holds an
  // integer (an empty string is a value).
  std::optional<std::string> FindString(const std::string& section, const std::string& name);
  // Every integer of section, by name as first written; names holding
  // strings are left out.
  std::vector<std::pair<std::string, int32_t>> IntsIn(const std::string& section);
  // Whether the store's file exists: nothing was ever stored where it does
  // not, and a read would create it.
  bool Exists() const;
  // Whether the store's file can be read (or made, and then read): false
  // where even a connection for reading cannot be opened.
  bool Readable();

 private:
  enum class Kind { Integer = 1, String = 2 };
  enum class Access { Read, Write };
  // How a connection opens the file: for writing, for reading, or for
  // reading the file as it is, without the write-ahead log's files.
  enum class Mode { Write, Read, ReadFileAsIs };

  bool Open(Access access, std::string* reason);
  bool OpenConnection(Mode mode, std::string* reason);
  // Whether the open connection's file is no longer the one at the store's
  // path (deleted, renamed, or its folder gone).
  bool HasMoved();
  // Removes what a deleted database left beside its path. Called with the
  // folder locked.
  void RemoveLeftovers();
  void Close();
  bool Write(const std::string& section, const std::string& name, Kind kind, int32_t number,
             const std::string& text, std::string* reason);
  // Runs the write statement once on the open connection.
  bool Store(const std::string& section, const std::string& name, Kind kind, int32_t number, const std::string& text,
             std::string* error);
  // Reads the row of name into m_read; false when there is none.
  bool Find(const std::string& section, const std::string& name, Kind kind);
  static int OnCommitted(void* self, sqlite3* db, const char* database, int logPages);
  void Failed(const char* what, const std::string& reason);
  void Succeeded();

  const std::string m_path;
  const Folder m_folder;
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_write = nullptr;  // Null on a connection opened for reading.
  sqlite3_stmt* m_read = nullptr;
  bool m_failing = false;  // A failure was logged, and no write has worked since.
  CWalCheckpointer m_checkpointer;
  // The log's size, in kCheckpointPages, when a checkpoint was last asked for.
  int m_checkpointedAt = 0;
};
