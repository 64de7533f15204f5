#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "Rect.h"

// A container that places each child at a rectangle of its own, given in the
// container's coordinates, as a dialog places its child windows. Rectangles
// may reach outside the container (a strip parked above the visible area, for
// instance). The container asks for no size of its own.
//
// A size handler, when set, runs whenever the container's size changes and
// before the children are allocated, so it can move them for the new size:
// the counterpart of a window's size message.
namespace ChildArea {

using SizeHandler = std::function<void(int width, int height)>;

// A new, floating container widget.
GtkWidget* New();

// Adds child to the area on first use, then (re)places it.
void Place(GtkWidget* area, GtkWidget* child, const CRect& rect);

// The rectangle last given to child; a zero rectangle for a stranger.
CRect PlacedRect(GtkWidget* area, GtkWidget* child);

void SetSizeHandler(GtkWidget* area, SizeHandler handler);

}  // namespace ChildArea
