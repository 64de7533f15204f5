/*
 * Completes the scheme before testing the address, so the check sees the very string that is
 * launched; a refused address is only logged, while a failed launch is also shown to the user.
 */
#include "DefaultBrowser.h"

#include <gio/gio.h>

#include "Address.h"
#include "GLibPtr.h"
#include "MessageBox.h"

namespace DefaultBrowser {

bool Open(GtkWidget* from, const std::string& address) {
  const std::string uri = Address::WithDefaultScheme(address);
  if (!Address::IsWebAddress(uri)) {
    g_warning("Not opening \"%s\" in the default browser: not a web address", uri.c_str());
    return false;
  }
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return true;
  CGErrorPtr owner(error);
  g_warning("Cannot open \"%s\" in the default browser: %s", uri.c_str(), error->message);
  // gtk_widget_get_toplevel returns the topmost ancestor even if that is no window, hence the
  // tests before the cast.
  GtkWidget* top = from ? gtk_widget_get_toplevel(from) : nullptr;
  MessageBox::Inform(top && gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr,
                     "无法打开网址：" + uri, MessageBox::Icon::Error);
  return false;
}

}  // namespace DefaultBrowser
