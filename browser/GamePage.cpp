#include "GamePage.h"

#include "GamePageContainer.h"

CGamePage::CGamePage(CWebContext& context, const CGamePageContainer& container)
    : CBrowserDialogBase(context), m_container(container) {}

void CGamePage::OnPageShown() { m_container.OnPageShown(); }
