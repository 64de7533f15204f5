#pragma once

#include <gdk/gdk.h>

// Which kind of display server the program's windows are on. GDK chooses
// when it opens the display (a Wayland session gets Wayland, an X11
// session X11, GDK_BACKEND forces either); what only X11 has runs only
// where this says so.
namespace DisplayServer {

// Whether display, or the default display when null, is an X11 display.
bool IsX11(GdkDisplay* display = nullptr);

}  // namespace DisplayServer
