#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Copies an SQLite database's write-ahead log back into the database on a
// thread of its own, when asked to. A checkpoint syncs the disk twice,
// which can take milliseconds; done here, no commit waits for it. Commits
// stay durable without it: they are in the log once they return.
class CWalCheckpointer {
 public:
  explicit CWalCheckpointer(std::string path);
  // Waits for a checkpoint under way.
  ~CWalCheckpointer();
  CWalCheckpointer(const CWalCheckpointer&) = delete;
  CWalCheckpointer& operator=(const CWalCheckpointer&) = delete;

  // Asks for a checkpoint soon, without waiting for it. The thread starts
  // at the first request.
  void Request();
  // Tells of a commit, so that one made while a checkpoint runs is copied
  // by the next; costs next to nothing.
  void Committed() { m_committed.store(true, std::memory_order_relaxed); }

 private:
  void Run();

  const std::string m_path;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_due = false;
  bool m_stopping = false;
  std::atomic<bool> m_committed{false};
  std::thread m_thread;
};
