#pragma once

#include <gtk/gtk.h>

#include "Rect.h"

// The desktop the program's windows live on.
namespace Screen {

// Size of the primary monitor in logical pixels (falls back to the first
// monitor where none is marked primary, as on Wayland).
CRect PrimaryGeometry();

// The primary monitor's work area: its rectangle less panels and docks.
// Wayland tells clients of no panels: there it is the whole monitor.
CRect PrimaryWorkArea();

// The work area of the monitor a widget's window is on: on X11 the
// primary monitor's, where the program places its windows; on Wayland
// that of the monitor the compositor put the window on (the first one
// while the window is not on the screen).
CRect WorkAreaOf(GtkWidget* widget);

}  // namespace Screen
