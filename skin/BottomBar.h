#pragma once

#include "OwnerDrawDialog.h"

#include "MainWindowCommands.h"

// The 36-pixel bar at the foot of the main window.
class CBottomBar : public COwnerDrawDialog {
 public:
  // Non-owning; set by the main window right after creation.
  IMainWindowCommands* m_pMainDlg = nullptr;
};
