#include "NotificationPermission.h"

namespace {

constexpr const char* kSection = "Notifications";
constexpr int kUnknown = -1;

}  // namespace

std::optional<bool> CNotificationPermission::For(const std::string& site) {
  if (site.empty() || !m_profile.Exists()) return std::nullopt;
  const int answer = m_profile.GetInt(kSection, site, kUnknown);
  if (answer == kUnknown) return std::nullopt;
  return answer != 0;
}

std::vector<std::pair<std::string, bool>> CNotificationPermission::All() {
  std::vector<std::pair<std::string, bool>> answers;
  if (!m_profile.Exists()) return answers;
  for (const auto& [site, answer] : m_profile.IntsIn(kSection)) {
    if (answer != kUnknown) answers.emplace_back(site, answer != 0);
  }
  return answers;
}

void CNotificationPermission::Remember(const std::string& site, bool allowed) {
  if (site.empty()) return;
  // Logged by the store and dropped when it cannot be written: the site
  // is asked again in the next run.
  m_profile.WriteInt(kSection, site, allowed ? 1 : 0);
}
