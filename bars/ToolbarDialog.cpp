#include "ToolbarDialog.h"

// The toolbar has no buttons that mirror outside state yet; it only repaints.
void CToolbarDialog::RefreshButtonStates() { RepaintNow(); }

// Hiding a game changes nothing on its toolbar.
void CToolbarDialog::NotifyPageHidden() {}
