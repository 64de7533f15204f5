#pragma once

#include <optional>
#include <string>

#include "BrowserHost.h"
#include "CaptionBar.h"
#include "ProfileStore.h"
#include "UserAvatar.h"

// The user's login as the pages report it: who is logged in, and their
// name and picture in the caption bar (the product name and the logged-out
// picture when nobody is).
class CUserSession : public ILoginHost {
 public:
  // profile and captionBar outlive the session; folder holds the cached
  // picture.
  CUserSession(CProfileStore& profile, std::string folder, CCaptionBar& captionBar);

  void OnUserLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
                   const std::optional<std::string>& avatarUrl) override;
  void OnUserLogout() override;

  // The logged-in user; none (or empty) when nobody is.
  const std::optional<std::string>& UserId() const { return m_userId; }
  bool IsLoggedIn() const { return m_userId && !m_userId->empty(); }
  // Whether the avatar is being downloaded or decoded.
  bool AvatarBusy() const { return m_avatar.Busy(); }

 private:
  CCaptionBar& m_captionBar;
  std::optional<std::string> m_userId;
  CUserAvatar m_avatar;
};
