/*
 * Starts other programs through GLib, either blocking until they end or leaving them in the
 * background. Both ways build the child's environment and its argument arrays alike. A background
 * process's end is noticed by a child watch on the GLib main loop, so the exit state changes only
 * while that loop runs, as it does during WaitForExit.
 */
#include "RunningProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>

#include "MainLoop.h"
#include "TempDir.h"

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  char** current = g_get_environ();
  for (char** e = current; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // Replaced names are dropped here and appended below, so changing A to 2 leaves "A=2" and no
    // old "A=1".
    if (!changes.count(name)) env.push_back(entry);
  }
  g_strfreev(current);
  for (const auto& [name, value] : changes) env.push_back(name + "=" + value);
  return env;
}

namespace {

// The pointers borrow from the strings, which must outlive the result unchanged; the closing null
// ends the array.
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (const std::string& s : strings) result.push_back(const_cast<char*>(s.c_str()));
  result.push_back(nullptr);
  return result;
}

}  // namespace

CCommandResult RunCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
  const std::vector<std::string> environment = EnvironmentWith(env);
  auto args = CStrings(argv);
  auto envp = CStrings(environment);
  char* out = nullptr;
  int status = 0;
  GError* error = nullptr;
  CCommandResult result;
  if (!g_spawn_sync(nullptr, args.data(), envp.data(), GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL),
                    nullptr, nullptr, &out, nullptr, &status, &error)) {
    // A command that could not start leaves its reason in out and exitStatus at -1.
    result.out = error->message;
    g_error_free(error);
    return result;
  }
  result.out = out ? out : "";
  g_free(out);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

CBackgroundProcess::CBackgroundProcess(const std::vector<std::string>& argv,
                                       const std::map<std::string, std::string>& env, const std::string& outputFile)
    : m_outputFile(outputFile) {
  const std::vector<std::string> environment = EnvironmentWith(env);
  auto args = CStrings(argv);
  auto envp = CStrings(environment);
  const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  GError* error = nullptr;
  // The child watch below needs the child left unreaped.
  const gboolean ok =
      g_spawn_async_with_fds(nullptr, args.data(), envp.data(),
                             GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, &m_pid,
                             -1, fd, fd, &error);
  close(fd);
  if (!ok) {
    // Copied first, since freeing the error frees its text.
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start " + argv[0] + ": " + message);
  }
  m_watch = g_child_watch_add(m_pid, OnExit, this);
}

CBackgroundProcess::~CBackgroundProcess() {
  // Asked to end first, so servers clean up their sockets and locks.
  if (!m_exited) {
    kill(m_pid, SIGTERM);
    WaitForExit(3000);
  }
  if (!m_exited) {
    kill(m_pid, SIGKILL);
    WaitForExit(5000);
  }
  // A watch that has fired is already gone; one still pending would call OnExit on a destroyed
  // object.
  if (!m_exited) g_source_remove(m_watch);
}

void CBackgroundProcess::OnExit(GPid pid, gint status, gpointer data) {
  auto* self = static_cast<CBackgroundProcess*>(data);
  self->m_exited = true;
  self->m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  g_spawn_close_pid(pid);
}

int CBackgroundProcess::WaitForExit(int timeoutMs) {
  RunUntil([this] { return m_exited; }, timeoutMs);
  // A result of -1 is ambiguous; Running() tells a timeout from an abnormal end.
  return m_exited ? m_status : -1;
}

void CBackgroundProcess::Signal(int signal) const {
  // Once reaped, the pid may belong to another process.
  if (!m_exited) kill(m_pid, signal);
}

std::string CBackgroundProcess::Output() const { return ReadFile(m_outputFile); }
