#include "GamePageContainer.h"

#include "ChildArea.h"
#include "DialogTemplates.h"

CGamePageContainer::Layout CGamePageContainer::InitialLayout(int width, int height) {
  return {CRect{0, -kToolbarHeight, width, kToolbarHeight}, CRect{0, 0, width, height}};
}

CGamePageContainer::Layout CGamePageContainer::ResizedLayout(int width, int height) {
  return {CRect{0, 0, width, kToolbarHeight}, CRect{0, kToolbarHeight, width, height - kToolbarHeight}};
}

CGamePageContainer::CGamePageContainer(CWebContext& context, std::unique_ptr<CPageToolbar> toolbar)
    : m_toolbar(std::move(toolbar)), m_gamePage(context, this) {}

CGamePageContainer::~CGamePageContainer() {
  if (m_area) ChildArea::SetSizeHandler(m_area.get(), nullptr);
}

bool CGamePageContainer::Create(GtkWidget* parentArea) {
  const CDialogTemplate& tmpl = DialogTemplates::Get(DialogTemplates::kGamePageContainer);
  m_area = COwnedWidget(ChildArea::New());
  ChildArea::Place(parentArea, m_area.get(), CRect{0, 0, tmpl.width, tmpl.height});
  return OnInitDialog();
}

bool CGamePageContainer::OnInitDialog() {
  const CRect client = ChildArea::PlacedRect(gtk_widget_get_parent(m_area.get()), m_area.get());
  const Layout layout = InitialLayout(client.width, client.height);

  m_toolbar->Create(DialogTemplates::Get(DialogTemplates::kToolbar), m_area.get());
  ChildArea::Place(m_area.get(), m_toolbar->GetWidget(), layout.toolbar);
  gtk_widget_show(m_toolbar->GetWidget());

  m_gamePage.Create(m_area.get());
  ChildArea::Place(m_area.get(), m_gamePage.GetWidget(), layout.page);
  gtk_widget_show(m_gamePage.GetWidget());

  m_toolbar->m_pPage = &m_gamePage;
  ChildArea::SetSizeHandler(m_area.get(), [this](int width, int height) { OnSize(width, height); });
  return true;
}

void CGamePageContainer::OnSize(int width, int height) {
  const Layout layout = ResizedLayout(width, height);
  if (m_toolbar->GetWidget()) ChildArea::Place(m_area.get(), m_toolbar->GetWidget(), layout.toolbar);
  if (m_gamePage.GetWidget()) ChildArea::Place(m_area.get(), m_gamePage.GetWidget(), layout.page);
}
