#pragma once

#include <gtk/gtk.h>

#include "Rect.h"

// The desktop the program's windows live on.
namespace Screen {

// Size of the primary monitor in logical pixels (falls back to the whole
// screen where no monitor is marked primary).
CRect PrimaryGeometry();

// The primary monitor's work area: its rectangle less panels and docks.
CRect PrimaryWorkArea();

}  // namespace Screen
