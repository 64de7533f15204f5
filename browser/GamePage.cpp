/*
 * Forwards being shown to the container; the constructor only stores that reference, as the
 * container is still under construction.
 */
#include "GamePage.h"

#include "GamePageContainer.h"

CGamePage::CGamePage(CWebContext& context, IBrowserHost* mainDlg, ILoginHost* login,
                     const CGamePageContainer& container)
    : CBrowserDialogBase(context, mainDlg, login), m_container(container) {}

void CGamePage::OnPageShown() { m_container.OnPageShown(); }
