#include "UserAvatar.h"

#include <glib/gstdio.h>

#include "GLibPtr.h"
#include "Resources.h"

namespace {

constexpr const char* kSection = "Default";
constexpr const char* kSourceIconUrl = "sourceIconUrl";

}  // namespace

CUserAvatar::CUserAvatar(CProfileStore& profile, std::string folder, CShow show)
    : m_profile(profile),
      m_folder(std::move(folder)),
      m_cachePath(TakeGString(g_build_filename(m_folder.c_str(), "head.ic", nullptr))),
      m_show(std::move(show)) {}

CUserAvatar::~CUserAvatar() { StopWork(); }

void CUserAvatar::StopWork() {
  m_download.reset();
  if (m_decodeCancel) g_cancellable_cancel(m_decodeCancel.get());
  m_decodeCancel = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
  m_decoding = false;
  // A downloaded picture that was still being decoded is nobody's now.
  if (!m_downloaded.empty()) g_remove(m_downloaded.c_str());
  m_downloaded.clear();
}

void CUserAvatar::OnLogin(const std::string& avatarUrl) {
  StopWork();
  const std::optional<std::string> stored = m_profile.FindString(kSection, kSourceIconUrl);
  if (stored != avatarUrl || !g_file_test(m_cachePath.c_str(), G_FILE_TEST_IS_REGULAR)) {
    Download(avatarUrl);
    return;
  }
  // The cached picture, unless it no longer decodes (cut short by another
  // program, say): then it counts as not cached.
  m_decoding = true;
  AvatarPicture::DecodeInBackground(m_cachePath, m_decodeCancel.get(),
                                    [this, avatarUrl](std::optional<AvatarPicture::CDecoded> picture) {
                                      m_decoding = false;
                                      if (picture) return m_show.picture(*picture);
                                      Download(avatarUrl);
                                    });
}

void CUserAvatar::OnLogout() {
  StopWork();
  m_show.resource(Resources::kIdLoggedOutAvatar);
}

void CUserAvatar::Download(const std::string& url) {
  m_show.resource(Resources::kIdPendingAvatar);
  m_download = std::make_unique<CAvatarDownload>(url, m_folder, [this, url](std::optional<std::string> tempPath) {
    OnDownloaded(url, std::move(tempPath));
  });
}

void CUserAvatar::OnDownloaded(const std::string& url, std::optional<std::string> tempPath) {
  m_download.reset();
  if (!tempPath) return;
  m_decoding = true;
  m_downloaded = *tempPath;
  AvatarPicture::DecodeInBackground(
      *tempPath, m_decodeCancel.get(), [this, url, path = *tempPath](std::optional<AvatarPicture::CDecoded> picture) {
        m_decoding = false;
        m_downloaded.clear();
        // A picture that does not decode is a failed download: the cache
        // and the address stay.
        if (!picture || g_rename(path.c_str(), m_cachePath.c_str()) != 0) {
          g_remove(path.c_str());
          return;
        }
        m_show.picture(*picture);
        // Logged (once) and dropped by the store when it cannot be written.
        m_profile.WriteString(kSection, kSourceIconUrl, url);
      });
}
