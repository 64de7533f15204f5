#pragma once

#include <string>

// A small RAM file system (tmpfs) mounted on a folder for the life of the
// object, to show what the program does when its disk is full or read-only.
// The mount lives in a mount namespace that the calling thread enters on
// first use, so only this process and the processes it starts afterwards
// see it, and it goes with them. Mounting needs root (or CAP_SYS_ADMIN):
// where it is refused, Mounted() is false and Error() says why.
class CSmallDisk {
 public:
  // Mounts bytes of space on folder, which must exist.
  CSmallDisk(const std::string& folder, size_t bytes);
  ~CSmallDisk();
  CSmallDisk(const CSmallDisk&) = delete;
  CSmallDisk& operator=(const CSmallDisk&) = delete;

  bool Mounted() const { return m_mounted; }
  const std::string& Error() const { return m_error; }

  // Fills every byte that is left with a file of its own; Unfill removes it
  // again. Both return whether they succeeded.
  bool Fill();
  bool Unfill();

  // Mounts the file system again read-only, or writable. Refused while a
  // file on it is open for writing.
  bool SetReadOnly(bool readOnly);

 private:
  std::string FillerPath() const { return m_folder + "/.filler"; }

  const std::string m_folder;
  bool m_mounted = false;
  std::string m_error;
};
