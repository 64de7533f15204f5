#include "ProfileStore.h"

#include <glib.h>

#include "AppFolders.h"
#include "CaseKey.h"

namespace {

constexpr int kBusyTimeoutMs = 10000;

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

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::string CProfileStore::DefaultPath() {
  const std::string folder = AppFolders::ConfigFolder();
  AppFolders::Ensure(folder);
  return folder + "/profile.sqlite";
}

CProfileStore::CProfileStore(std::string path) : m_path(std::move(path)) {}

CProfileStore::~CProfileStore() {
  sqlite3_finalize(m_write);
  sqlite3_finalize(m_read);
  sqlite3_close(m_db);
}

void CProfileStore::LogError(const char* what) {
  g_warning("Profile store %s: %s: %s", m_path.c_str(), what, m_db ? sqlite3_errmsg(m_db) : "cannot open");
}

bool CProfileStore::Open() {
  if (m_db) return true;
  if (m_failed) return false;
  // Opened on first use; a failure is logged once and then every call gives
  // its default.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
    LogError("open");
    sqlite3_close(m_db);
    m_db = nullptr;
    m_failed = true;
    return false;
  }
  sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
  // Write-ahead logging lets readers and writers of several processes work
  // at once; a commit is durable against a killed process without syncing
  // the disk on every write.
  int result = SQLITE_OK;
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
    if (result == SQLITE_OK) result = ExecPatiently(m_db, sql);
  }
  if (result == SQLITE_OK) result = sqlite3_prepare_v2(m_db, kWrite, -1, &m_write, nullptr);
  if (result == SQLITE_OK) result = sqlite3_prepare_v2(m_db, kRead, -1, &m_read, nullptr);
  if (result != SQLITE_OK) {
    LogError("prepare");
    sqlite3_finalize(m_write);
    sqlite3_finalize(m_read);
    m_write = m_read = nullptr;
    sqlite3_close(m_db);
    m_db = nullptr;
    // A database still held by others is tried again on the next call; one
    // that cannot be used at all is not.
    m_failed = result != SQLITE_BUSY && result != SQLITE_LOCKED;
    return false;
  }
  return true;
}

void CProfileStore::Write(const std::string& section, const std::string& name, Kind kind, int32_t number,
                          const std::string& text) {
  if (!Open()) return;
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
  if (sqlite3_step(m_write) != SQLITE_DONE) LogError("write");
  sqlite3_reset(m_write);
}

void CProfileStore::WriteInt(const std::string& section, const std::string& name, int32_t value) {
  Write(section, name, Kind::Integer, value, {});
}

void CProfileStore::WriteString(const std::string& section, const std::string& name, const std::string& value) {
  Write(section, name, Kind::String, 0, value);
}

int32_t CProfileStore::GetInt(const std::string& section, const std::string& name, int32_t def) {
  if (!Open()) return def;
  sqlite3_reset(m_read);
  BindText(m_read, 1, CaseKey(section));
  BindText(m_read, 2, CaseKey(name));
  int32_t result = def;
  const int step = sqlite3_step(m_read);
  if (step == SQLITE_ROW && sqlite3_column_int(m_read, 0) == static_cast<int>(Kind::Integer)) {
    result = sqlite3_column_int(m_read, 1);
  } else if (step != SQLITE_ROW && step != SQLITE_DONE) {
    LogError("read");
  }
  sqlite3_reset(m_read);
  return result;
}

std::string CProfileStore::GetString(const std::string& section, const std::string& name, const std::string& def) {
  return FindString(section, name).value_or(def);
}

std::optional<std::string> CProfileStore::FindString(const std::string& section, const std::string& name) {
  if (!Open()) return std::nullopt;
  sqlite3_reset(m_read);
  BindText(m_read, 1, CaseKey(section));
  BindText(m_read, 2, CaseKey(name));
  std::optional<std::string> result;
  const int step = sqlite3_step(m_read);
  if (step == SQLITE_ROW && sqlite3_column_int(m_read, 0) == static_cast<int>(Kind::String)) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_read, 2));
    result = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(m_read, 2)));
  } else if (step != SQLITE_ROW && step != SQLITE_DONE) {
    LogError("read");
  }
  sqlite3_reset(m_read);
  return result;
}
