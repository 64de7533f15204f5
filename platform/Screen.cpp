#include "Screen.h"

namespace {

GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return nullptr;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  return monitor;
}

CRect ToRect(const GdkRectangle& r) { return CRect{r.x, r.y, r.width, r.height}; }

}  // namespace

namespace Screen {

CRect PrimaryGeometry() {
  GdkRectangle r{0, 0, 0, 0};
  if (GdkMonitor* monitor = PrimaryMonitor()) gdk_monitor_get_geometry(monitor, &r);
  return ToRect(r);
}

CRect PrimaryWorkArea() {
  GdkRectangle r{0, 0, 0, 0};
  if (GdkMonitor* monitor = PrimaryMonitor()) gdk_monitor_get_workarea(monitor, &r);
  return ToRect(r);
}

}  // namespace Screen
