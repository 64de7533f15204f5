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

// GTK asks the window manager for its own idea of the window's size and
// place again at its next layout (the hints changed), and that request can
// land after the program's own, at any time on a loaded machine. For a
// short while after a placement, every report of the window elsewhere
// sends the placement again, so the last word is the program's.
struct Insisting {
  CRect rect;
  gint64 until = 0;
  int resends = 0;
};
constexpr const char* kInsistingKey = "orvane-insisting-placement";
constexpr gint64 kInsistMicroseconds = 2 * 1000 * 1000;
constexpr int kMaxResends = 10;

gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer) {
  auto* insisting = static_cast<Insisting*>(g_object_get_data(G_OBJECT(widget), kInsistingKey));
  if (!insisting || g_get_monotonic_time() > insisting->until || insisting->resends >= kMaxResends) return FALSE;
  const CRect now{event->x, event->y, event->width, event->height};
  if (now == insisting->rect) return FALSE;
  if (GdkWindow* gdkWindow = gtk_widget_get_window(widget)) {
    ++insisting->resends;
    SendMoveResize(gdkWindow, insisting->rect);
  }
  return FALSE;
}

void Insist(GtkWindow* window, const CRect& rect) {
  auto* insisting = static_cast<Insisting*>(g_object_get_data(G_OBJECT(window), kInsistingKey));
  if (!insisting) {
    insisting = new Insisting;
    g_object_set_data_full(G_OBJECT(window), kInsistingKey, insisting, [](gpointer p) { delete static_cast<Insisting*>(p); });
    g_signal_connect(window, "configure-event", G_CALLBACK(OnConfigure), nullptr);
  }
  *insisting = Insisting{rect, g_get_monotonic_time() + kInsistMicroseconds, 0};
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
  if (OnX11(window)) gtk_window_get_position(window, &r.x, &r.y);
  gtk_window_get_size(window, &r.width, &r.height);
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
  Insist(window, rect);
}

}  // namespace WindowPlacement
