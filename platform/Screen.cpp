#include "Screen.h"

#include "DisplayServer.h"

namespace {

GdkMonitor* PrimaryMonitor(GdkDisplay* display) {
  if (!display) return nullptr;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  return monitor;
}

// On Wayland no monitor is primary, and the compositor puts the window on
// the monitor of its choice: the window's own counts. On X11 the program
// places the window on the primary monitor itself.
GdkMonitor* MonitorOf(GtkWidget* widget) {
  GdkDisplay* display = widget ? gtk_widget_get_display(widget) : gdk_display_get_default();
  if (!display) return nullptr;
  if (!DisplayServer::IsX11(display)) {
    if (GdkWindow* window = widget ? gtk_widget_get_window(gtk_widget_get_toplevel(widget)) : nullptr) {
      if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, window)) return monitor;
    }
  }
  return PrimaryMonitor(display);
}

CRect ToRect(const GdkRectangle& r) { return CRect{r.x, r.y, r.width, r.height}; }

CRect MonitorGeometry(GdkMonitor* monitor) {
  GdkRectangle r{0, 0, 0, 0};
  if (monitor) gdk_monitor_get_geometry(monitor, &r);
  return ToRect(r);
}

CRect MonitorWorkArea(GdkMonitor* monitor) {
  GdkRectangle r{0, 0, 0, 0};
  if (monitor) gdk_monitor_get_workarea(monitor, &r);
  return ToRect(r);
}

}  // namespace

namespace Screen {

CRect PrimaryGeometry() { return MonitorGeometry(PrimaryMonitor(gdk_display_get_default())); }

CRect PrimaryWorkArea() { return MonitorWorkArea(PrimaryMonitor(gdk_display_get_default())); }

CRect WorkAreaOf(GtkWidget* widget) { return MonitorWorkArea(MonitorOf(widget)); }

}  // namespace Screen
