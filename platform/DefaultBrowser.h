#pragma once

#include <gtk/gtk.h>

#include <string>

// Opens web addresses outside the program, in the user's default browser.
namespace DefaultBrowser {

// Hands an http or https address (one written without any scheme gets
// http://) to the desktop's default handler. Addresses of other schemes are
// refused and logged, never rewritten, so a page can never start an
// arbitrary program through a crafted address. When no browser can be
// started the user is told in a message box over the window of from (any
// widget of it; null for a box of its own). Returns whether the address
// was handed on.
bool Open(GtkWidget* from, const std::string& address);

}  // namespace DefaultBrowser
