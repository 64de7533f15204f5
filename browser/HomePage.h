#pragma once

#include <string>

#include "BrowserDialogBase.h"

// The portal page of the home tab. It loads the home address by itself when
// it is created; nobody navigates it from outside at start-up.
class CHomePage : public CBrowserDialogBase {
 public:
  CHomePage(CWebContext& context, IBrowserHost* mainDlg, ILoginHost* login, std::string homeAddress);

 protected:
  bool OnInitDialog() override;

 private:
  const std::string m_homeAddress;
};
