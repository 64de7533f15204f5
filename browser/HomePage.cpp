/*
 * Navigates only after the base class has initialised successfully; if that fails, nothing is
 * loaded and false is returned.
 */
#include "HomePage.h"

CHomePage::CHomePage(CWebContext& context, IBrowserHost* mainDlg, ILoginHost* login, std::string homeAddress)
    : CBrowserDialogBase(context, mainDlg, login), m_homeAddress(std::move(homeAddress)) {}

bool CHomePage::OnInitDialog() {
  if (!CBrowserDialogBase::OnInitDialog()) return false;
  Navigate(m_homeAddress);
  return true;
}
