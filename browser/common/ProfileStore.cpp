#include "ProfileStore.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <optional>

#include "AppFolders.h"
#include "CaseKey.h"

namespace {

constexpr int kBusyTimeoutMs = 10000;
// Log pages past which the log is copied back into the database: in the
// background, or by the write itself once the background falls far behind.
constexpr int kCheckpointPages = 1000;
constexpr int kInlineCheckpointPages = 16000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS profile_value ("
    "  section_key TEXT NOT NULL,"
    "  name_key TEXT NOT NULL,"
    "  section TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  kind INTEGER NOT NULL,"
    "  int_value INTEGER,"
    "  text_value TEXT,"
    "  PRIMARY KEY (section_key, name_key)"
    ") WITHOUT ROWID";

// A new value keeps the name as first written, as the registry does.
constexpr const char* kWrite =
    "INSERT INTO profile_value (section_key, name_key, section, name, kind, int_value, text_value)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
    " ON CONFLICT (section_key, name_key) DO UPDATE SET"
    "  kind = excluded.kind, int_value = excluded.int_value, text_value = excluded.text_value";

constexpr const char* kRead =
    "SELECT kind, int_value, text_value FROM profile_value WHERE section_key = ?1 AND name_key = ?2";

// Runs sql, waiting out other processes that hold the database: a change of
// journal mode, for one, is refused at once rather than waited for while
// another process opens the same file.
int ExecPatiently(sqlite3* db, const char* sql) {
  const gint64 deadline = g_get_monotonic_time() + gint64(kBusyTimeoutMs) * 1000;
  for (;;) {
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || g_get_monotonic_time() > deadline) return result;
    g_usleep(5000);
  }
}

// A write whose file is replaced under it again and again (a tool that
// keeps deleting the store) gives up after this many new files.
constexpr int kMaxReopens = 3;

// Holds an exclusive lock on a folder while it lives: the processes that
// open the store for writing take it in turn. No lock where the folder
// cannot be opened; the open that follows then fails anyway.
class CFolderLock {
 public:
  explicit CFolderLock(const std::string& folder)
      : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd >= 0) flock(m_fd, LOCK_EX);
  }
  ~CFolderLock() {
    if (m_fd >= 0) close(m_fd);
  }
  CFolderLock(const CFolderLock&) = delete;
  CFolderLock& operator=(const CFolderLock&) = delete;

 private:
  const int m_fd;
};

std::string FolderOf(const std::string& path) {
  g_autofree char* folder = g_path_get_dirname(path.c_str());
  return folder;
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::string CProfileStore::DefaultPath() {
  const std::string folder = AppFolders::ConfigFolder();
  AppFolders::Ensure(folder);
  return folder + "/profile.sqlite";
}

CProfileStore::CProfileStore(std::string path, Folder folder)
    : m_path(std::move(path)), m_folder(folder), m_checkpointer(m_path) {}

CProfileStore::~CProfileStore() { Close(); }

void CProfileStore::Close() {
  sqlite3_finalize(m_write);
  sqlite3_finalize(m_read);
  m_write = m_read = nullptr;
  sqlite3_close(m_db);
  m_db = nullptr;
}

void CProfileStore::Failed(const char* what, const std::string& reason) {
  // A page that keeps writing to a full disk would otherwise fill the log.
  if (!m_failing) g_warning("Profile store %s: %s: %s", m_path.c_str(), what, reason.c_str());
  m_failing = true;
}

void CProfileStore::Succeeded() {
  if (m_failing) g_message("Profile store %s: writing works again", m_path.c_str());
  m_failing = false;
}

bool CProfileStore::Exists() const { return g_file_test(m_path.c_str(), G_FILE_TEST_EXISTS); }

bool CProfileStore::Readable() { return Open(Access::Read, nullptr); }

bool CProfileStore::HasMoved() {
  int moved = 0;
  return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

void CProfileStore::RemoveLeftovers() {
  bool removed = false;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) removed |= g_unlink((m_path + suffix).c_str()) == 0;
  if (removed) g_message("Profile store %s: the file was deleted; a new one is made", m_path.c_str());
}

bool CProfileStore::Open(Access access, std::string* reason) {
  // A file deleted or replaced since it was opened: calls go to the file
  // that stands at the path now, or make one.
  if (m_db && HasMoved()) Close();
  if (m_db && (access == Access::Read || m_write)) return true;
  // A connection that could only read is opened again for a write: its
  // folder may have become writable since.
  Close();
  std::string whyNot;
  if (OpenConnection(Mode::Write, &whyNot)) {
    Succeeded();
    return true;
  }
  Failed("cannot open for writing", whyNot);
  if (reason) *reason = "the profile cannot be opened for writing: " + whyNot;
  if (access == Access::Write) return false;
  // Write-ahead logging needs a shared-memory file beside the database; in a
  // folder where none can be made, the database is read as the file holds
  // it.
  return OpenConnection(Mode::Read, nullptr) || OpenConnection(Mode::ReadFileAsIs, nullptr);
}

bool CProfileStore::OpenConnection(Mode mode, std::string* reason) {
  int flags = SQLITE_OPEN_FULLMUTEX;
  std::string name = m_path;
  switch (mode) {
    case Mode::Write: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::Read: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::ReadFileAsIs: {
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      g_autofree char* escaped = g_uri_escape_string(m_path.c_str(), "/", FALSE);
      name = std::string("file:") + escaped + "?immutable=1";
      break;
    }
  }
  std::optional<CFolderLock> lock;
  if (mode == Mode::Write) {
    if (m_folder == Folder::MadeWhenMissing) AppFolders::Ensure(FolderOf(m_path));
    // A log and shared memory beside a missing database are what a deleted
    // one left, and a process that has not yet noticed the deletion may
    // still write to them: the new database gets files of its own.
    lock.emplace(FolderOf(m_path));
    if (!Exists()) RemoveLeftovers();
  }
  int result = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
  std::string error;
  if (result == SQLITE_OK) {
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // SQLite opens a file it may not write for reading instead, silently.
    if (mode == Mode::Write && sqlite3_db_readonly(m_db, "main") == 1) {
      result = SQLITE_READONLY;
      error = "the file or its folder is read-only";
    }
  }
  if (mode == Mode::Write) {
    // Write-ahead logging lets readers and writers of several processes
    // work at once; a commit is durable against a killed process without
    // syncing the disk on every write. Small pages (of a new database) make
    // each commit's log entry small; the log's file is cut back after a
    // burst of writes.
    for (const char* sql : {"PRAGMA page_size=1024", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                            "PRAGMA journal_size_limit=1048576", kSchema}) {
      if (result == SQLITE_OK) result = ExecPatiently(m_db, sql);
    }
    if (result == SQLITE_OK) sqlite3_wal_hook(m_db, OnCommitted, this);
    if (result == SQLITE_OK) result = sqlite3_prepare_v2(m_db, kWrite, -1, &m_write, nullptr);
  }
  if (result == SQLITE_OK) result = sqlite3_prepare_v2(m_db, kRead, -1, &m_read, nullptr);
  if (result == SQLITE_OK) return true;
  if (reason) *reason = !error.empty() ? error : m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(result);
  Close();
  return false;
}

int CProfileStore::OnCommitted(void* data, sqlite3* db, const char* database, int logPages) {
  auto* self = static_cast<CProfileStore*>(data);
  self->m_checkpointer.Committed();
  if (logPages >= kInlineCheckpointPages) {
    sqlite3_wal_checkpoint_v2(db, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    self->m_checkpointedAt = 0;
    return SQLITE_OK;
  }
  // Once per kCheckpointPages of log: a page that writes without a pause
  // keeps the log from starting over, and every checkpoint syncs the disk.
  const int level = logPages / kCheckpointPages;
  if (level > self->m_checkpointedAt) self->m_checkpointer.Request();
  self->m_checkpointedAt = level;
  return SQLITE_OK;
}

bool CProfileStore::Write(const std::string& section, const std::string& name, Kind kind, int32_t number,
                          const std::string& text, std::string* reason) {
  // A commit counts once it is in the file at the store's path: one made in
  // a file deleted or replaced meanwhile is made again in the file that
  // stands there now.
  for (int attempt = 0;; ++attempt) {
    if (!Open(Access::Write, reason)) return false;
    std::string error;
    if (!Store(section, name, kind, number, text, &error)) {
      Failed("write", error);
      if (reason) *reason = error;
      return false;
    }
    if (!HasMoved()) break;
    Close();
    if (attempt == kMaxReopens) {
      const std::string lost = "the profile's file was deleted again at every new attempt";
      Failed("write", lost);
      if (reason) *reason = lost;
      return false;
    }
  }
  Succeeded();
  return true;
}

bool CProfileStore::Store(const std::string& section, const std::string& name, Kind kind, int32_t number,
                          const std::string& text, std::string* error) {
  sqlite3_reset(m_write);
  sqlite3_clear_bindings(m_write);
  BindText(m_write, 1, CaseKey(section));
  BindText(m_write, 2, CaseKey(name));
  BindText(m_write, 3, section);
  BindText(m_write, 4, name);
  sqlite3_bind_int(m_write, 5, static_cast<int>(kind));
  if (kind == Kind::Integer) {
    sqlite3_bind_int(m_write, 6, number);
  } else {
    BindText(m_write, 7, text);
  }
  const bool stored = sqlite3_step(m_write) == SQLITE_DONE;
  if (!stored) *error = sqlite3_errmsg(m_db);
  sqlite3_reset(m_write);
  return stored;
}

bool CProfileStore::WriteInt(const std::string& section, const std::string& name, int32_t value,
                             std::string* reason) {
  return Write(section, name, Kind::Integer, value, {}, reason);
}

bool CProfileStore::WriteString(const std::string& section, const std::string& name, const std::string& value,
                                std::string* reason) {
  return Write(section, name, Kind::String, 0, value, reason);
}

bool CProfileStore::Find(const std::string& section, const std::string& name, Kind kind) {
  if (!Open(Access::Read, nullptr)) return false;
  sqlite3_reset(m_read);
  BindText(m_read, 1, CaseKey(section));
  BindText(m_read, 2, CaseKey(name));
  const int step = sqlite3_step(m_read);
  if (step == SQLITE_ROW) return sqlite3_column_int(m_read, 0) == static_cast<int>(kind);
  if (step != SQLITE_DONE) Failed("read", sqlite3_errmsg(m_db));
  return false;
}

int32_t CProfileStore::GetInt(const std::string& section, const std::string& name, int32_t def) {
  const int32_t result = Find(section, name, Kind::Integer) ? sqlite3_column_int(m_read, 1) : def;
  // A statement left on its row would hold its read transaction open.
  sqlite3_reset(m_read);
  return result;
}

std::string CProfileStore::GetString(const std::string& section, const std::string& name, const std::string& def) {
  return FindString(section, name).value_or(def);
}

std::vector<std::pair<std::string, int32_t>> CProfileStore::IntsIn(const std::string& section) {
  std::vector<std::pair<std::string, int32_t>> values;
  if (!Open(Access::Read, nullptr)) return values;
  sqlite3_stmt* list = nullptr;
  if (sqlite3_prepare_v2(m_db, "SELECT name, int_value FROM profile_value WHERE section_key = ?1 AND kind = ?2", -1,
                         &list, nullptr) != SQLITE_OK) {
    Failed("read", sqlite3_errmsg(m_db));
    return values;
  }
  BindText(list, 1, CaseKey(section));
  sqlite3_bind_int(list, 2, static_cast<int>(Kind::Integer));
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(list)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
    values.emplace_back(name ? name : "", sqlite3_column_int(list, 1));
  }
  if (step != SQLITE_DONE) Failed("read", sqlite3_errmsg(m_db));
  sqlite3_finalize(list);
  return values;
}

std::optional<std::string> CProfileStore::FindString(const std::string& section, const std::string& name) {
  std::optional<std::string> result;
  if (Find(section, name, Kind::String)) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_read, 2));
    result = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(m_read, 2)));
  }
  sqlite3_reset(m_read);
  return result;
}
