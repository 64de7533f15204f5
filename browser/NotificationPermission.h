#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ProfileStore.h"

// Whether each site may show notifications on the desktop, as the user
// answered once for it, remembered in the profile (a section of the
// program's own, by the site's origin).
class CNotificationPermission {
 public:
  // profile outlives the object.
  explicit CNotificationPermission(CProfileStore& profile) : m_profile(profile) {}

  // The user's answer for site, or nothing where the site has not asked.
  std::optional<bool> For(const std::string& site);
  void Remember(const std::string& site, bool allowed);
  // Every site's answer.
  std::vector<std::pair<std::string, bool>> All();

 private:
  CProfileStore& m_profile;
};
