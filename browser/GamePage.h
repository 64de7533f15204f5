#pragma once

#include "BrowserDialogBase.h"
#include "PageToolbar.h"

class CGamePageContainer;

// The page of one opened game. Being shown or hidden is passed on to the
// toolbar of its container, so the toolbar can bring its buttons up to date.
class CGamePage : public CBrowserDialogBase, public IPageCommands {
 public:
  CGamePage(CWebContext& context, CGamePageContainer* container);

  void OnPageShown() override;
  void OnPageHidden() override;
  void OnFullScreenChanged() override;

  // IPageCommands: the toolbar's reload, after which the game has the
  // keys again.
  void Reload() override {
    Refresh();
    Focus();
  }

  // Non-owning: the container holds this page as a member.
  CGamePageContainer* const m_pContainer;
};
