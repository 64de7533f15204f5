#include "DefaultBrowser.h"

#include <gio/gio.h>

#include "Address.h"
#include "GLibPtr.h"

namespace DefaultBrowser {

bool Open(const std::string& address) {
  const std::string uri = Address::WithDefaultScheme(address);
  if (!Address::IsWebAddress(uri)) {
    g_warning("Not opening \"%s\" in the default browser: not a web address", uri.c_str());
    return false;
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    CGErrorPtr owner(error);
    g_warning("Cannot open \"%s\" in the default browser: %s", uri.c_str(), error->message);
    return false;
  }
  return true;
}

}  // namespace DefaultBrowser
