/*
 * Mounts a size-limited tmpfs on a folder inside a private mount namespace, so that tests can meet
 * a full or read-only disk. The constructor records a failure in m_error instead of throwing, and
 * the destructor unmounts only what was mounted. Fill and Unfill work through one filler file.
 */
#include "SmallDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Enters a mount namespace of the process's own, once. Mounts made in it do
// not reach the rest of the machine.
std::string EnterPrivateMountNamespace() {
  // Runs once per process, and a failure is remembered too, so later disks report the same error.
  static const std::string error = [] {
    if (unshare(CLONE_NEWNS) != 0) return std::string("cannot enter a mount namespace: ") + strerror(errno);
    // A new namespace may inherit shared propagation, which would carry mounts back out.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("cannot make the mounts private: ") + strerror(errno);
    }
    return std::string();
  }();
  return error;
}

// Writes chunk-sized pieces to fd until the disk refuses, then single bytes.
bool WriteUntilFull(int fd) {
  const std::vector<char> chunk(64 * 1024, 'f');
  // Smaller sizes use up the remainder a larger write could not fit; a short write counts as
  // progress and is repeated.
  for (size_t size : {chunk.size(), size_t(4096), size_t(1)}) {
    for (;;) {
      const ssize_t written = write(fd, chunk.data(), size);
      if (written > 0) continue;
      if (written < 0 && errno != ENOSPC) return false;
      break;
    }
  }
  return true;
}

}  // namespace

CSmallDisk::CSmallDisk(const std::string& folder, size_t bytes) : m_folder(folder) {
  m_error = EnterPrivateMountNamespace();
  if (!m_error.empty()) return;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  if (mount("orvane-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    m_error = std::string("cannot mount a tmpfs on ") + folder + ": " + strerror(errno);
    return;
  }
  m_mounted = true;
}

CSmallDisk::~CSmallDisk() {
  // Detaches at once even if files on it are still open.
  if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
}

bool CSmallDisk::Fill() {
  const int fd = open(FillerPath().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return false;
  const bool full = WriteUntilFull(fd);
  close(fd);
  return full;
}

bool CSmallDisk::Unfill() { return unlink(FillerPath().c_str()) == 0; }

bool CSmallDisk::SetReadOnly(bool readOnly) {
  // A remount replaces the flags, so nosuid and nodev are given again to keep them.
  const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
  if (mount(nullptr, m_folder.c_str(), nullptr, flags, nullptr) == 0) return true;
  m_error = std::string("cannot remount ") + m_folder + ": " + strerror(errno);
  return false;
}
