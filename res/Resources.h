#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <string>

#include "GObjectRef.h"

// The resources compiled into the program: strings, pictures and the demo
// portal's files.
namespace Resources {

enum : int {
  kIdAppIcon = 128,
  kIdProductName = 138,
  // The avatar pictures of nobody logged in, and of a login whose picture
  // is on its way.
  kIdLoggedOutAvatar = 3000,
  kIdPendingAvatar = 3001,
};

// Prefix of the demo portal's files inside the bundle.
inline constexpr const char* kPortalPrefix = "/orvane/portal";

// The built-in default of private.ini.
inline constexpr const char* kDefaultPrivateIni = "/orvane/defaults/private.ini";

// The program's version record: its translation pairs and, for each, its
// version strings, in INI form.
inline constexpr const char* kVersionRecord = "/orvane/defaults/version.ini";

// The demo user's picture.
inline constexpr const char* kDemoAvatar = "/orvane/demo/avatar.png";

// The string with that id; empty for an unknown id.
std::string LoadString(int id);

// The bytes stored at path, or null.
GBytes* Lookup(const std::string& path);

// The application icon (resource 128) at 128 × 128 pixels.
CGObjectRef<GdkPixbuf> AppIcon();

}  // namespace Resources
