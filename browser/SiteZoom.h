#pragma once

#include <string>

#include "ProfileStore.h"

// How large each site's pages are shown, remembered in the profile (a
// section of the program's own, by the site's origin) so a site comes back
// at its zoom, as browsers do. Zoom levels are whole percents on the usual
// browser steps, 50 % to 300 %.
class CSiteZoom {
 public:
  static constexpr int kDefault = 100;

  // profile outlives the object.
  explicit CSiteZoom(CProfileStore& profile) : m_profile(profile) {}

  // The level one step up (direction > 0) or down (< 0) from level, within
  // the steps; the default for direction 0.
  static int Step(int level, int direction);
  // The site of a page's address: its origin ("https://host:port"), or
  // empty for an address that has none.
  static std::string SiteOf(const std::string& uri);

  // The site's level; the default where none is remembered.
  int LevelFor(const std::string& site);
  // Remembers the site's level (the default is remembered by forgetting).
  void Remember(const std::string& site, int level);

 private:
  CProfileStore& m_profile;
};
