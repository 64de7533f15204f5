#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "ProfileStore.h"

// Carries out the store calls of pages whose processes cannot reach the
// profile's file themselves. A page's sandbox shows it the profile's folder
// as the folder was when the page's process started: read-only for good if
// it was read-only then, not at all if it did not exist yet. The program
// sees the folder as it is now, so it writes for such a page once the
// folder is writable, and makes the folder once it can.
//
// It listens on a socket in a folder of its own, which only this user may
// enter, and answers one call per connection on a thread of its own, so a
// page waiting for its answer never waits for the program's main loop. The
// thread starts with the first page's process: it sees the files as the
// thread that starts the pages sees them, mounts included.
class CProfileRelayServer {
 public:
  // Listens for calls on the store at storePath, in a new folder under
  // parentFolder. Nothing listens where that fails (SocketPath() is empty).
  CProfileRelayServer(const std::string& storePath, const std::string& parentFolder);
  // Stops listening, waits for a call under way and removes the socket and
  // its folder.
  ~CProfileRelayServer();
  CProfileRelayServer(const CProfileRelayServer&) = delete;
  CProfileRelayServer& operator=(const CProfileRelayServer&) = delete;

  // The socket's folder, which pages are given to reach it, and the socket.
  const std::string& Folder() const { return m_folder; }
  const std::string& SocketPath() const { return m_socketPath; }

  // Starts answering calls, the first time; calls made before wait in the
  // socket's queue.
  void Start();

 private:
  bool Listen();
  void Run();
  void Answer(int connection);

  CProfileStore m_store;
  std::string m_folder;
  std::string m_socketPath;
  int m_listener = -1;
  std::atomic<bool> m_stopping{false};
  std::thread m_thread;
};
