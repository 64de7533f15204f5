#pragma once

#include "BrowserDialogBase.h"

class CGamePageContainer;

// The page of one opened game. Being shown is passed on to its container,
// whose toolbar brings its buttons up to date.
class CGamePage : public CBrowserDialogBase {
 public:
  CGamePage(CWebContext& context, IBrowserHost* mainDlg, ILoginHost* login, const CGamePageContainer& container);

  void OnPageShown() override;

 private:
  const CGamePageContainer& m_container;  // Holds this page as a member.
};
