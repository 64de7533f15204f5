/*
 * Takes store calls over a local socket and carries them out on m_store, one connection at a time.
 * The constructor makes the folder and listens, Start() sets the thread going, and Run() hands
 * each accepted connection to Answer(). m_listener stays -1 when the constructor fails, which
 * makes Start() and the destructor do nothing.
 */
#include "ProfileRelayServer.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ProfileRelay.h"

namespace {

// A page that connects and sends nothing holds the other pages up no
// longer than this.
constexpr int kRequestWithinSeconds = 5;

}  // namespace

CProfileRelayServer::CProfileRelayServer(const std::string& storePath, const std::string& parentFolder)
    : m_store(storePath) {
  g_autofree char* folder = g_build_filename(parentFolder.c_str(), "orvane-XXXXXX", nullptr);
  g_mkdir_with_parents(parentFolder.c_str(), 0700);
  if (!g_mkdtemp_full(folder, 0700)) {
    g_warning("No folder for the profile's socket under %s: %s", parentFolder.c_str(), g_strerror(errno));
    return;
  }
  // g_mkdtemp_full() has written the real name over the X's in folder by now, so the copy is taken
  // only here.
  m_folder = folder;
  if (!Listen()) {
    g_rmdir(m_folder.c_str());
    m_folder.clear();
    return;
  }
}

void CProfileRelayServer::Start() {
  if (m_listener >= 0 && !m_thread.joinable()) m_thread = std::thread([this] { Run(); });
}

CProfileRelayServer::~CProfileRelayServer() {
  if (m_listener < 0) return;
  // Set before the shutdown, so the thread it wakes finds the stop intended and leaves without a
  // warning.
  m_stopping = true;
  // Wakes the thread from accept().
  shutdown(m_listener, SHUT_RDWR);
  // The thread ends before the descriptor is closed; otherwise it could call accept4() on a number
  // already reused for another file.
  if (m_thread.joinable()) m_thread.join();
  close(m_listener);
  g_unlink(m_socketPath.c_str());
  g_rmdir(m_folder.c_str());
}

bool CProfileRelayServer::Listen() {
  const std::string path = m_folder + "/profile";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    g_warning("The profile's socket %s has too long a path", path.c_str());
    return false;
  }
  memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
    g_warning("Cannot listen on the profile's socket %s: %s", path.c_str(), g_strerror(errno));
    if (fd >= 0) close(fd);
    // bind() may have made the socket's file before listen() failed, and the constructor's
    // g_rmdir() needs an empty folder.
    g_unlink(path.c_str());
    return false;
  }
  m_listener = fd;
  m_socketPath = path;
  return true;
}

void CProfileRelayServer::Run() {
  while (!m_stopping) {
    const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      // A signal, or a caller that gave up before it was accepted, is no reason to stop taking
      // calls.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (!m_stopping) g_warning("The profile's socket stopped taking calls: %s", g_strerror(errno));
      return;
    }
    Answer(connection);
    close(connection);
  }
}

void CProfileRelayServer::Answer(int connection) {
  const timeval limit{kRequestWithinSeconds, 0};
  setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  // Only this user's processes can reach the socket's folder; the pages'
  // processes among them read and write the same store themselves where
  // they can.
  if (const std::optional<ProfileRelay::Request> request = ProfileRelay::ReadRequest(connection)) {
    // A request that cannot be read gets no answer: Run() closes the connection, and Ask() at the
    // other end returns nothing. A write already carried out stays stored even if its answer
    // cannot be delivered.
    ProfileRelay::WriteAnswer(connection, ProfileRelay::Carry(m_store, *request));
  }
}
