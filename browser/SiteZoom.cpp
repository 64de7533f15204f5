/*
 * Steps zoom levels through a sorted table and keeps one level per site in the profile, under the
 * origin that SiteOf builds.
 */
#include "SiteZoom.h"

#include <glib.h>

#include <algorithm>
#include <iterator>

namespace {

// Must stay ascending: Step searches it by bisection, and its two ends bound what LevelFor
// returns.
constexpr int kLevels[] = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
constexpr const char* kSection = "Zoom";

}  // namespace

int CSiteZoom::Step(int level, int direction) {
  if (direction == 0) return kDefault;
  if (direction > 0) {
    // The first step strictly above level: 100 and 105 both go to 110, and 300 stays.
    const int* next = std::upper_bound(std::begin(kLevels), std::end(kLevels), level);
    return next == std::end(kLevels) ? kLevels[std::size(kLevels) - 1] : *next;
  }
  // The first step not below level, so the one before it is strictly smaller: 105 finds 110 and
  // gives 100.
  const int* at = std::lower_bound(std::begin(kLevels), std::end(kLevels), level);
  return at == std::begin(kLevels) ? kLevels[0] : *(at - 1);
}

std::string CSiteZoom::SiteOf(const std::string& uri) {
  GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return {};
  std::string site;
  if (const char* host = g_uri_get_host(parsed); host && *host) {
    site = std::string(g_uri_get_scheme(parsed)) + "://" + host;
    // GLib gives -1 for an address without a port.
    if (const int port = g_uri_get_port(parsed); port > 0) site += ":" + std::to_string(port);
  }
  g_uri_unref(parsed);
  return site;
}

int CSiteZoom::LevelFor(const std::string& site) {
  if (site.empty() || !m_profile.Exists()) return kDefault;
  const int level = m_profile.GetInt(kSection, site, kDefault);
  return std::clamp(level, kLevels[0], kLevels[std::size(kLevels) - 1]);
}

void CSiteZoom::Remember(const std::string& site, int level) {
  if (site.empty()) return;
  // Logged by the store and dropped when it cannot be written: the page
  // keeps its zoom for this run.
  m_profile.WriteInt(kSection, site, level);
}
