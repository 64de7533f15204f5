/*
 * Carries out placement requests on the GtkWindow above a given widget, looking it up on each
 * call; while there is none, changes do nothing, GetRect is empty and IsMinimised is false.
 */
#include "MainWindowPlacement.h"

#include "Screen.h"
#include "WindowPlacement.h"

GtkWindow* CGtkWindowPlacement::Window() const {
  // gtk_widget_get_toplevel returns the topmost widget even when that is no window, hence the type
  // check.
  GtkWidget* top = m_widget ? gtk_widget_get_toplevel(m_widget) : nullptr;
  return top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

CRect CGtkWindowPlacement::GetRect() const {
  GtkWindow* window = Window();
  return window ? WindowPlacement::Get(window) : CRect{};
}

void CGtkWindowPlacement::SetRect(const CRect& rect) {
  if (GtkWindow* window = Window()) {
    WindowPlacement::Set(window, rect);
    // On top of the others; a hidden window stays hidden.
    if (GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window))) gdk_window_raise(gdkWindow);
  }
}

bool CGtkWindowPlacement::IsMinimised() const {
  GtkWindow* window = Window();
  // An unrealised window has no GdkWindow yet and counts as not minimised.
  GdkWindow* gdkWindow = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
  return gdkWindow && (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_ICONIFIED);
}

void CGtkWindowPlacement::Minimise() {
  if (GtkWindow* window = Window()) gtk_window_iconify(window);
}

void CGtkWindowPlacement::Unminimise() {
  if (GtkWindow* window = Window()) gtk_window_deiconify(window);
}

CRect CGtkWindowPlacement::WorkArea() const { return Screen::PrimaryWorkArea(); }
