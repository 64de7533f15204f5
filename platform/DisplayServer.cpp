/*
 * Judges by the GDK display object's class; no display gives false.
 */
#include "DisplayServer.h"

#include <gdk/gdkx.h>

namespace DisplayServer {

bool IsX11(GdkDisplay* display) {
  if (!display) display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display);
}

}  // namespace DisplayServer
