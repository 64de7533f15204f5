#include "HomePage.h"

CHomePage::CHomePage(CWebContext& context, std::string homeAddress)
    : CBrowserDialogBase(context), m_homeAddress(std::move(homeAddress)) {}

bool CHomePage::OnInitDialog() {
  if (!CBrowserDialogBase::OnInitDialog()) return false;
  Navigate(m_homeAddress);
  return true;
}
