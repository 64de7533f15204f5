#include "WindowPlacement.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>

#include "DisplayServer.h"

namespace {

// _NET_MOVERESIZE_WINDOW flags: north-west gravity, all four values given,
// source indication "pager" (a move the user asked for).
constexpr long kNorthWestGravity = 1;
constexpr long kAllValues = (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11);
constexpr long kSourceUser = 2L << 12;

constexpr const char* kLimitsKey = "orvane-size-limits";

struct SizeLimits {
  CPoint minimum;
  CPoint maximum;
};

// Applies the limits, with the minimum lowered to fit `fit` where needed.
void ApplyHints(GtkWindow* window, const SizeLimits& limits, CPoint fit) {
  GdkGeometry geometry{};
  geometry.min_width = std::min(limits.minimum.x, fit.x);
  geometry.min_height = std::min(limits.minimum.y, fit.y);
  geometry.max_width = std::max(limits.maximum.x, geometry.min_width);
  geometry.max_height = std::max(limits.maximum.y, geometry.min_height);
  const auto hints = GdkWindowHints(GDK_HINT_USER_POS | GDK_HINT_USER_SIZE | GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE);
  gtk_window_set_geometry_hints(window, nullptr, &geometry, hints);
  // GTK hands the hints to the window manager at its next layout; a move
  // asked for right now must already find them there.
  if (GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window))) {
    gdk_window_set_geometry_hints(gdkWindow, &geometry, hints);
  }
}

void SendMoveResize(GdkWindow* gdkWindow, const CRect& rect) {
  Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
  GdkScreen* screen = gdk_window_get_screen(gdkWindow);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(gdkWindow);
  event.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = kNorthWestGravity | kAllValues | kSourceUser;
  event.xclient.data.l[1] = rect.x;
  event.xclient.data.l[2] = rect.y;
  event.xclient.data.l[3] = rect.width;
  event.xclient.data.l[4] = rect.height;
  XSendEvent(display, GDK_WINDOW_XID(gdk_screen_get_root_window(screen)), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

// What the program keeps of each window it places.
//
// GTK asks the window manager for its own idea of the window's size and
// place again at its next layout (the hints changed), and that request can
// land after the program's own, at any time on a loaded machine. For a
// short while after a placement, every report of the window elsewhere
// sends the placement again, so the last word is the program's.
//
// While the window manager takes a window in (after a show, before its
// frame is mapped) the X server has the window inside a frame that is not
// yet where it goes. While the window is not viewable (being taken in,
// minimised), its place is the last one asked for or reported.
struct Record {
  CRect insistOn;
  gint64 insistUntil = 0;
  int resends = 0;
  CPoint lastKnown;
  bool known = false;
};
constexpr const char* kRecordKey = "orvane-placement-record";
constexpr gint64 kInsistMicroseconds = 2 * 1000 * 1000;
constexpr int kMaxResends = 10;

gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  auto* record = static_cast<Record*>(data);
  record->lastKnown = CPoint{event->x, event->y};
  record->known = true;
  if (g_get_monotonic_time() > record->insistUntil || record->resends >= kMaxResends) return FALSE;
  if (CRect{event->x, event->y, event->width, event->height} == record->insistOn) return FALSE;
  if (GdkWindow* gdkWindow = gtk_widget_get_window(widget)) {
    ++record->resends;
    SendMoveResize(gdkWindow, record->insistOn);
  }
  return FALSE;
}

Record* RecordOf(GtkWindow* window) {
  auto* record = static_cast<Record*>(g_object_get_data(G_OBJECT(window), kRecordKey));
  if (!record) {
    record = new Record;
    g_object_set_data_full(G_OBJECT(window), kRecordKey, record, [](gpointer p) { delete static_cast<Record*>(p); });
    g_signal_connect(window, "configure-event", G_CALLBACK(OnConfigure), record);
  }
  return record;
}

bool Viewable(GtkWindow* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gdkWindow) return false;
  XWindowAttributes attributes{};
  return XGetWindowAttributes(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow), &attributes) &&
         attributes.map_state == IsViewable;
}

// A Wayland compositor places windows itself and never tells a client
// where they are; only on X11 does the program place its window.
bool OnX11(GtkWindow* window) { return DisplayServer::IsX11(gtk_widget_get_display(GTK_WIDGET(window))); }

}  // namespace

namespace WindowPlacement {

void SetSizeLimits(GtkWindow* window, CPoint minimum, CPoint maximum) {
  auto* limits = new SizeLimits{minimum, maximum};
  g_object_set_data_full(G_OBJECT(window), kLimitsKey, limits, [](gpointer p) { delete static_cast<SizeLimits*>(p); });
  ApplyHints(window, *limits, minimum);
}

CRect Get(GtkWindow* window) {
  CRect r;
  gtk_window_get_size(window, &r.width, &r.height);
  if (!OnX11(window)) return r;
  const Record* record = RecordOf(window);
  if (record->known && !Viewable(window)) {
    r.x = record->lastKnown.x;
    r.y = record->lastKnown.y;
  } else {
    gtk_window_get_position(window, &r.x, &r.y);
  }
  return r;
}

void Set(GtkWindow* window, const CRect& rect) {
  if (auto* limits = static_cast<SizeLimits*>(g_object_get_data(G_OBJECT(window), kLimitsKey))) {
    ApplyHints(window, *limits, CPoint{rect.width, rect.height});
  }
  // GTK asks for its own idea of the size again whenever the hints change;
  // it must be this size.
  gtk_window_resize(window, rect.width, rect.height);
  if (!OnX11(window)) return;
  Record* record = RecordOf(window);
  record->lastKnown = CPoint{rect.x, rect.y};
  record->known = true;
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
  const bool viaWindowManager = gdkWindow && gtk_widget_get_mapped(GTK_WIDGET(window)) &&
                                gdk_x11_screen_supports_net_wm_hint(
                                    screen, gdk_atom_intern_static_string("_NET_MOVERESIZE_WINDOW"));
  if (!viaWindowManager) {
    gtk_window_move(window, rect.x, rect.y);
    return;
  }
  SendMoveResize(gdkWindow, rect);
  record->insistOn = rect;
  record->insistUntil = g_get_monotonic_time() + kInsistMicroseconds;
  record->resends = 0;
}

}  // namespace WindowPlacement
