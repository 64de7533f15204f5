#pragma once

#include <functional>
#include <optional>
#include <string>

// One download of a user's avatar picture, on the main loop: an http or
// https address into a new temporary file beside the cached picture
// ("head.ic.XXXXXX"), straight from the server (never from a cache), as
// user agent "Orvane" through the system's proxy settings. Nothing blocks
// and nothing waits for it: destroying the download cancels it at once
// and removes its temporary file.
class CAvatarDownload {
 public:
  inline static constexpr size_t kLargest = 4 * 1024 * 1024;

  // The temporary file's path, or nothing when the address is of another
  // scheme, the server answers outside 200-299, the body is larger than
  // any picture of an avatar (kLargest), or anything fails (no file is left
  // behind then). Runs on the main loop, once, unless the download is
  // destroyed first.
  using Done = std::function<void(std::optional<std::string> tempPath)>;

  CAvatarDownload(const std::string& url, const std::string& folder, Done done);
  ~CAvatarDownload();
  CAvatarDownload(const CAvatarDownload&) = delete;
  CAvatarDownload& operator=(const CAvatarDownload&) = delete;

  bool Running() const { return m_transfer != nullptr; }

  // Removes temporary files that downloads of an earlier run left in folder.
  static void RemoveLeftovers(const std::string& folder);

 private:
  struct CTransfer;
  CTransfer* m_transfer;  // Owns itself until its last step; null once done.
};
