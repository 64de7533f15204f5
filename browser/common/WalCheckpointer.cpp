#include "WalCheckpointer.h"

#include <glib.h>
#include <sqlite3.h>

#include <chrono>

namespace {
constexpr std::chrono::milliseconds kAgainAfter{100};
}  // namespace

CWalCheckpointer::CWalCheckpointer(std::string path) : m_path(std::move(path)) {}

CWalCheckpointer::~CWalCheckpointer() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_one();
  if (m_thread.joinable()) m_thread.join();
}

void CWalCheckpointer::Request() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_due = true;
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  }
  m_wake.notify_one();
}

void CWalCheckpointer::Run() {
  sqlite3* db = nullptr;
  bool warned = false;
  bool behind = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      // A checkpoint that left part of the log, or that commits followed,
      // goes again a little later, so that once the writes pause the whole
      // log is copied and the next write starts it over.
      if (behind) {
        m_wake.wait_for(lock, kAgainAfter, [this] { return m_stopping; });
      } else {
        m_wake.wait(lock, [this] { return m_due || m_stopping; });
      }
      if (m_stopping) break;
      m_due = false;
    }
    // A database deleted or replaced since: its log is the new file's now.
    int moved = 0;
    if (db && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
      sqlite3_close(db);
      db = nullptr;
    }
    if (!db) {
      if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
      } else {
        // A failed open still gives a connection, which checkpoints nothing;
        // the next request opens anew.
        sqlite3_close(db);
        db = nullptr;
      }
    }
    // A passive checkpoint copies what no reader still needs and waits for
    // nobody; another process's checkpoint under way makes it busy.
    m_committed.store(false, std::memory_order_relaxed);
    int logFrames = 0, copiedFrames = 0;
    const int result = db ? sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames)
                          : SQLITE_CANTOPEN;
    behind = result == SQLITE_BUSY || (result == SQLITE_OK && copiedFrames < logFrames) ||
             m_committed.load(std::memory_order_relaxed);
    if (result != SQLITE_OK && result != SQLITE_BUSY && !warned) {
      g_warning("Profile store %s: checkpoint failed: %s", m_path.c_str(), db ? sqlite3_errmsg(db) : "cannot open");
      warned = true;
    }
    if (result != SQLITE_OK && result != SQLITE_BUSY && db) {
      sqlite3_close(db);
      db = nullptr;
    }
  }
  sqlite3_close(db);
}
