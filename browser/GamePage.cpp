#include "GamePage.h"

#include "GamePageContainer.h"

CGamePage::CGamePage(CWebContext& context, CGamePageContainer* container)
    : CBrowserDialogBase(context), m_pContainer(container) {}

void CGamePage::OnPageShown() { m_pContainer->m_toolbar->RefreshButtonStates(); }

void CGamePage::OnPageHidden() { m_pContainer->m_toolbar->NotifyPageHidden(); }

void CGamePage::OnFullScreenChanged() { m_pContainer->m_toolbar->RefreshButtonStates(); }
