#pragma once

#include <gtk/gtk.h>

#include "Rect.h"

// Moving and sizing the main window on the user's behalf.
namespace WindowPlacement {

// The window's outer rectangle in root coordinates.
CRect Get(GtkWindow* window);

// Moves and sizes the window to rect. Window managers keep windows that
// move themselves on-screen (a window may not put its top above the
// screen); a move the user asked for through the program's own controls
// (maximise, restore, full screen) is passed on as the user's, so a window
// that started partly off-screen comes back exactly where it was.
void Set(GtkWindow* window, const CRect& rect);

}  // namespace WindowPlacement
