/*
 * Arranges a game's toolbar and page as absolute rectangles inside one ChildArea widget. Create
 * builds the area and the page and only then listens for sizes; AttachToolbar needs that area, so
 * it comes after Create. Until the first resize the template's size and InitialLayout apply; from
 * then on m_size and ResizedLayout do.
 */
#include "GamePageContainer.h"

#include "ChildArea.h"
#include "DialogTemplates.h"

CGamePageContainer::Layout CGamePageContainer::InitialLayout(int width, int height) {
  return {CRect{0, -kToolbarHeight, width, kToolbarHeight}, CRect{0, 0, width, height}};
}

CGamePageContainer::Layout CGamePageContainer::ResizedLayout(int width, int height) {
  // At 800 by 600 the toolbar gets 800 by 30, and the page starts at y 30 and is 570 high.
  return {CRect{0, 0, width, kToolbarHeight}, CRect{0, kToolbarHeight, width, height - kToolbarHeight}};
}

CGamePageContainer::CGamePageContainer(CWebContext& context, IBrowserHost* mainDlg, ILoginHost* login,
                                       std::function<void()> onPageShown)
    : m_onPageShown(std::move(onPageShown)), m_gamePage(context, mainDlg, login, *this) {}

CGamePageContainer::~CGamePageContainer() {
  // The handler captures this, so it is removed before the members it uses are destroyed. m_area
  // is null if Create never ran.
  if (m_area) ChildArea::SetSizeHandler(m_area.get(), nullptr);
}

bool CGamePageContainer::Create(GtkWidget* parentArea) {
  const CDialogTemplate& tmpl = DialogTemplates::Get(DialogTemplates::kGamePageContainer);
  m_area = COwnedWidget(ChildArea::New());
  ChildArea::Place(parentArea, m_area.get(), CRect{0, 0, tmpl.width, tmpl.height});
  return OnInitDialog();
}

CGamePageContainer::Layout CGamePageContainer::CurrentLayout() const {
  if (m_resized) return ResizedLayout(m_size.x, m_size.y);
  // No size has been reported yet, so the rectangle Create placed the area at is read back from
  // its parent.
  const CRect first = ChildArea::PlacedRect(gtk_widget_get_parent(m_area.get()), m_area.get());
  return InitialLayout(first.width, first.height);
}

bool CGamePageContainer::OnInitDialog() {
  m_gamePage.Create(m_area.get());
  // No size handler is set yet, so this is the initial layout: the page covers the whole
  // container.
  ChildArea::Place(m_area.get(), m_gamePage.GetWidget(), CurrentLayout().page);
  gtk_widget_show(m_gamePage.GetWidget());
  ChildArea::SetSizeHandler(m_area.get(), [this](int width, int height) { OnSize(width, height); });
  return true;
}

void CGamePageContainer::AttachToolbar(GtkWidget* toolbar) {
  m_toolbar = toolbar;
  ChildArea::Place(m_area.get(), m_toolbar, CurrentLayout().toolbar);
  gtk_widget_show(m_toolbar);
}

void CGamePageContainer::OnSize(int width, int height) {
  m_resized = true;
  m_size = CPoint{width, height};
  const Layout layout = ResizedLayout(width, height);
  // A hidden toolbar is still placed, so it has the right width when it is shown again.
  if (m_toolbar) ChildArea::Place(m_area.get(), m_toolbar, layout.toolbar);
  const CRect page = m_toolbarShown ? layout.page : CRect{0, 0, width, height};
  if (m_gamePage.GetWidget()) ChildArea::Place(m_area.get(), m_gamePage.GetWidget(), page);
}

void CGamePageContainer::SetToolbarShown(bool shown) {
  if (shown == m_toolbarShown) return;
  m_toolbarShown = shown;
  if (m_toolbar) gtk_widget_set_visible(m_toolbar, shown);
  // Hiding the toolbar does not resize the container, so the layout is rerun with the last size.
  // Before the first resize the page covers everything anyway, and the first OnSize will read the
  // new flag.
  if (m_resized) OnSize(m_size.x, m_size.y);
}

void CGamePageContainer::OnPageShown() const {
  if (m_onPageShown) m_onPageShown();
}
