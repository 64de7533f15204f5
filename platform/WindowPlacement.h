#pragma once

#include <gtk/gtk.h>

#include "Rect.h"

// Moving and sizing the main window on the user's behalf.
namespace WindowPlacement {

// The window's outer rectangle in root coordinates on X11; on Wayland its
// size at (0, 0), the origin of the window's own coordinates, which is
// where GDK puts the root coordinates of its events too.
CRect Get(GtkWindow* window);

// The sizes the user may drag the window to. The first placement stays the
// user's own choice (the window manager neither pulls it on-screen nor
// shrinks it to a smaller screen).
void SetSizeLimits(GtkWindow* window, CPoint minimum, CPoint maximum);

// Moves and sizes the window to rect (on Wayland it only sizes it), also
// below the minimum of its size limits (a window maximised to a work area
// smaller than its minimum); the limits hold again once a placement fits
// them. Window managers keep windows that move themselves on-screen (a window may not put its top above the
// screen); a move the user asked for through the program's own controls
// (maximise, restore, full screen) is passed on as the user's, so a window
// that started partly off-screen comes back exactly where it was.
void Set(GtkWindow* window, const CRect& rect);

}  // namespace WindowPlacement
