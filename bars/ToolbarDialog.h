#pragma once

#include "MainWindowCommands.h"
#include "PageToolbar.h"

// The toolbar above one game's page.
class CToolbarDialog : public CPageToolbar {
 public:
  int GetBackgroundImageId() const override { return 152; }
  void RefreshButtonStates() override;
  void NotifyPageHidden() override;

  // Non-owning; set by the main window before the container is created.
  IMainWindowCommands* m_pMainDlg = nullptr;
};
