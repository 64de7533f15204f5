/*
 * Creates two buttons, lays them out from the right edge and paints the line and grip over the
 * base background. The buttons are made once in OnInitDialog and placed again on each resize;
 * their clicks come back to OnCommand as ids.
 */
#include "BottomBar.h"

#include "DefaultBrowser.h"

namespace {

constexpr int kRightGap = 16;
constexpr int kBand = 36;
constexpr int kProposedWidth = 106;
constexpr CColor kTopLine = Rgb(1, 74, 151);
constexpr CColor kGripDot = Rgb(176, 176, 176);

}  // namespace

CBottomBar::CBottomBar(std::string officialSite, std::function<void()> onHide)
    : m_officialSite(std::move(officialSite)), m_onHide(std::move(onHide)) {}

bool CBottomBar::OnInitDialog() {
  SetAccessible(AccessibleRole::ToolBar, "底栏");
  // This order is also the layout order: the first button ends up rightmost.
  for (const int id : {kIdHide, kIdOfficialSite}) {
    CMagicButton* button = NewButton();
    button->SetTextColor(Normal, Rgb(158, 158, 158));
    button->SetTextColor(Hover, Rgb(0, 0, 0));
    button->SetTextColor(Pressed, Rgb(0, 0, 0));
    button->SetIconImages(id);
    button->Bind(id, this);
    m_ownButtons.push_back(button);
  }
  LayoutButtons();
  return true;
}

void CBottomBar::OnSize(int width, int height) {
  COwnerDrawDialog::OnSize(width, height);
  LayoutButtons();
  Invalidate();
}

void CBottomBar::LayoutButtons() {
  const CRect client = ClientRect();
  int x = client.Right() - kRightGap;
  for (CMagicButton* button : m_ownButtons) {
    // A proposal that MeasureItem may change. If both keep 106 and the client's right edge is 800,
    // they start at x 678 and 572.
    CMagicButton::CMeasureItem size{kProposedWidth, kBand};
    button->MeasureItem(size);
    // Centres the button in the band: a height of 20 leaves 8 pixels above.
    const int top = client.y + (kBand - size.itemHeight) / 2;
    button->SetRect(CRect{x - size.itemWidth, top, size.itemWidth, size.itemHeight});
    x -= size.itemWidth;
  }
}

void CBottomBar::OnEraseBkgnd(cairo_t* cr) {
  COwnerDrawDialog::OnEraseBkgnd(cr);
  const CRect client = ClientRect();
  SetSourceColor(cr, kTopLine);
  cairo_rectangle(cr, 0, 0, client.width, 1);
  cairo_fill(cr);
  // Ten 2 × 2 dots in a triangle, its right angle in the bottom-right corner.
  SetSourceColor(cr, kGripDot);
  // Columns run leftwards from the right edge with 4, 3, 2 and 1 dots; steps of 4 leave 2-pixel
  // gaps. All ten join one path, filled once after the loops.
  for (int k = 0; k < 4; ++k) {
    const int right = client.width - 3 - 4 * k;
    for (int j = 0; j <= 3 - k; ++j) {
      const int bottom = client.height - 3 - 4 * j;
      cairo_rectangle(cr, right - 2, bottom - 2, 2, 2);
    }
  }
  cairo_fill(cr);
}

void CBottomBar::OnCommand(int id) {
  if (id == kIdOfficialSite) DefaultBrowser::Open(GetWidget(), m_officialSite);
  // The callback may be empty, in which case the click does nothing.
  if (id == kIdHide && m_onHide) m_onHide();
}
