#pragma once

#include "OwnerDrawDialog.h"

// What a game's toolbar may ask of the page below it.
class IPageCommands {
 public:
  virtual void Reload() = 0;

 protected:
  ~IPageCommands() = default;
};

// The strip above a game page. The page's container holds it and tells it
// when the page is shown or hidden.
class CPageToolbar : public COwnerDrawDialog {
 public:
  // Brings the buttons that mirror state kept elsewhere up to date.
  virtual void RefreshButtonStates() = 0;
  virtual void NotifyPageHidden() = 0;

  // Non-owning; set by the container once the page exists.
  IPageCommands* m_pPage = nullptr;
};
