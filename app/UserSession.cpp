#include "UserSession.h"

#include <climits>

#include "Resources.h"

namespace {

// How wide a user's name may stand in the caption bar's title.
constexpr int kTitleWidthLimit = 300;

}  // namespace

CUserSession::CUserSession(CProfileStore& profile, std::string folder, CCaptionBar& captionBar)
    : m_captionBar(captionBar),
      m_avatar(profile, std::move(folder),
               CUserAvatar::CShow{[this](int resourceId) { m_captionBar.SetAvatar(resourceId); },
                                  [this](const AvatarPicture::CDecoded& picture) {
                                    m_captionBar.SetAvatar(
                                        CSkinImage::FromPixbufs(picture.normal.get(), picture.doubleSize.get()));
                                  }}) {}

void CUserSession::OnUserLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
                               const std::optional<std::string>& avatarUrl) {
  m_userId = userId;
  m_captionBar.SetTitle(displayName.value_or(std::string()), kTitleWidthLimit);
  // A null address makes the page's call fail; nothing is fetched.
  if (avatarUrl) m_avatar.OnLogin(*avatarUrl);
}

void CUserSession::OnUserLogout() {
  m_userId = std::string();
  m_avatar.OnLogout();
  m_captionBar.SetTitle(Resources::LoadString(Resources::kIdProductName), INT_MAX);
}
