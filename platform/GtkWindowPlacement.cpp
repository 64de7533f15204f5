#include "GtkWindowPlacement.h"

#include "DisplayServer.h"
#include "Screen.h"
#include "WindowPlacement.h"

namespace {

// Whether window is one of owner's dialogs (or theirs): modal windows
// transient for it. Tooltips are GTK's own.
bool IsOwnedBy(GtkWindow* window, GtkWindow* owner) {
  if (!gtk_window_get_modal(window)) return false;
  for (GtkWindow* up = gtk_window_get_transient_for(window); up; up = gtk_window_get_transient_for(up)) {
    if (up == owner) return true;
  }
  return false;
}

}  // namespace

CRect CGtkWindowPlacement::GetRect() const { return WindowPlacement::Get(m_window); }

void CGtkWindowPlacement::SetRect(const CRect& rect) {
  // A Wayland compositor places windows itself: the work area is the
  // window maximised, and any other rectangle only its size.
  if (!DisplayServer::IsX11()) {
    if (rect == WorkArea()) return gtk_window_maximize(m_window);
    gtk_window_unmaximize(m_window);
  }
  WindowPlacement::Set(m_window, rect);
  // On top of the others; a hidden window stays hidden.
  if (GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(m_window))) gdk_window_raise(gdkWindow);
}

bool CGtkWindowPlacement::IsMinimised() const {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(m_window));
  return gdkWindow && (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_ICONIFIED);
}

void CGtkWindowPlacement::Minimise() { gtk_window_iconify(m_window); }

void CGtkWindowPlacement::Unminimise() { gtk_window_deiconify(m_window); }

CRect CGtkWindowPlacement::WorkArea() const { return Screen::WorkAreaOf(GTK_WIDGET(m_window)); }

bool CGtkWindowPlacement::IsVisible() const { return gtk_widget_get_visible(GTK_WIDGET(m_window)); }

// Nothing of the program stays on screen while it is hidden: its dialogs
// hide with the window (whatever waits for their answer goes on waiting),
// and menus that are up close.
void CGtkWindowPlacement::Hide() {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (window == m_window || !gtk_widget_get_visible(GTK_WIDGET(window))) continue;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (child && GTK_IS_MENU(child)) {
      gtk_menu_popdown(GTK_MENU(child));
    } else if (IsOwnedBy(window, m_window)) {
      m_hiddenDialogs.push_back(CGObjectRef<GtkWidget>::Retain(GTK_WIDGET(window)));
      gtk_widget_hide(GTK_WIDGET(window));
    }
  }
  g_list_free(toplevels);
  gtk_widget_hide(GTK_WIDGET(m_window));
}

void CGtkWindowPlacement::SetFullScreen(bool fullScreen) {
  fullScreen ? gtk_window_fullscreen(m_window) : gtk_window_unfullscreen(m_window);
}

void CGtkWindowPlacement::Show(const CRect& rect) {
  // Mapped again where it was: the window manager would place it anew.
  // A Wayland compositor places it itself and hears of no position.
  const bool placed = rect.width > 0 && rect.height > 0;
  if (placed && DisplayServer::IsX11()) gtk_window_move(m_window, rect.x, rect.y);
  gtk_widget_show(GTK_WIDGET(m_window));
  if (placed) WindowPlacement::Set(m_window, rect);
  GList* toplevels = gtk_window_list_toplevels();
  // Dialogs that were closed meanwhile are no toplevels any more.
  for (const CGObjectRef<GtkWidget>& dialog : m_hiddenDialogs) {
    if (g_list_find(toplevels, dialog.get())) gtk_widget_show(dialog.get());
  }
  g_list_free(toplevels);
  m_hiddenDialogs.clear();
}
