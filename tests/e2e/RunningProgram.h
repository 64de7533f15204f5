#pragma once

#include <glib.h>

#include <map>
#include <string>
#include <vector>

// What a command printed and how it ended.
struct CCommandResult {
  int exitStatus = -1;  // -1 when it did not exit normally.
  std::string out;
};

// Runs a command to its end.
CCommandResult RunCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {});

// The environment of this process with some variables replaced.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes);

// A process started in the background, its output going to a file. It is
// killed if it is still running when the object goes.
class CBackgroundProcess {
 public:
  CBackgroundProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                     const std::string& outputFile);
  ~CBackgroundProcess();
  CBackgroundProcess(const CBackgroundProcess&) = delete;
  CBackgroundProcess& operator=(const CBackgroundProcess&) = delete;

  GPid Pid() const { return m_pid; }
  bool Running() const { return !m_exited; }
  // Waits for the process to end; its exit status, or -1 on timeout or an
  // abnormal end.
  int WaitForExit(int timeoutMs);
  std::string Output() const;
  void Signal(int signal) const;

 private:
  static void OnExit(GPid pid, gint status, gpointer self);

  GPid m_pid = 0;
  guint m_watch = 0;
  bool m_exited = false;
  int m_status = -1;
  std::string m_outputFile;
};
