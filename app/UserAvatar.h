#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AvatarDownload.h"
#include "AvatarPicture.h"
#include "GObjectRef.h"
#include "ProfileStore.h"

// The logged-in user's picture: from the cache ("head.ic" in the settings
// folder, when the profile's "sourceIconUrl" names the same address and the
// file still decodes), else downloaded, with the placeholder meanwhile. A
// download replaces the cache, and the address, only once its picture has
// decoded; a failed one keeps both, and the picture shown. Only the latest
// login's picture is ever shown: a new login or a logout cancels the work
// of the one before. Nothing of it blocks the interface thread.
class CUserAvatar {
 public:
  // show puts a picture in the caption bar: a skin picture's id, or a
  // decoded picture.
  struct CShow {
    std::function<void(int resourceId)> resource;
    std::function<void(const AvatarPicture::CDecoded& picture)> picture;
  };

  CUserAvatar(CProfileStore& profile, std::string folder, CShow show);
  ~CUserAvatar();
  CUserAvatar(const CUserAvatar&) = delete;
  CUserAvatar& operator=(const CUserAvatar&) = delete;

  void OnLogin(const std::string& avatarUrl);
  void OnLogout();

  // Whether a download or a decoding is under way.
  bool Busy() const { return m_download != nullptr || m_decoding; }

 private:
  void StopWork();
  void Download(const std::string& url);
  void OnDownloaded(const std::string& url, std::optional<std::string> tempPath);

  CProfileStore& m_profile;
  const std::string m_folder;
  const std::string m_cachePath;
  const CShow m_show;
  std::unique_ptr<CAvatarDownload> m_download;
  CGObjectRef<GCancellable> m_decodeCancel;
  bool m_decoding = false;
  std::string m_downloaded;  // A downloaded picture being decoded.
};
