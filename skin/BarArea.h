#pragma once

#include <gtk/gtk.h>

class COwnerDrawDialog;

// The window a bar paints into: a drawing area whose accessible object
// lists the bar's buttons to assistive technology, as children of its own
// (tabs inside a page-tab list, a button read as part of another inside
// that one), left to right. The buttons are no widgets, so the bar tells
// the area when they change.
namespace BarArea {

// A new, floating area for bar, which outlives it or forgets it first.
GtkWidget* New(COwnerDrawDialog* bar);

// The bar's buttons, or the bar's role or name, changed: the area's
// accessible, where one has been asked for, brings its children up to date
// and tells readers what went, what came and what changed.
void Update(GtkWidget* area);

// The bar goes before its area: every child becomes defunct.
void Forget(GtkWidget* area);

}  // namespace BarArea
