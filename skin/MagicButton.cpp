/*
 * Measures, lays out and paints one button and keeps what it shows. Bind fills it from the
 * dialog's template and has the dialog list it; from then on the setters store a value and ask
 * that owner to repaint. DrawItem turns the state bits into a button state, paints the face, then
 * puts the icon and the caption where LayOut places them. A layer's shared size, not the single
 * picture, decides whether the layer is drawn and which part of the picture is used.
 */
#include "MagicButton.h"

#include <algorithm>

#include "OwnerDrawDialog.h"

const PangoFontDescription* CMagicButton::FontFor(const PangoFontDescription* dialogFont) const {
  return m_hFont ? m_hFont.get() : dialogFont;
}

std::string CMagicButton::AccessibleName() const {
  return m_accName.empty() ? SkinText::ShownText(m_strText) : m_accName;
}

CColor CMagicButton::TextColorFor(ButtonState state) const {
  auto it = m_textColors.find(state);
  if (it != m_textColors.end()) return it->second;
  auto normal = m_textColors.find(Normal);
  return normal != m_textColors.end() ? normal->second : Rgb(0, 0, 0);
}

void CMagicButton::MeasureItem(CMeasureItem& m) {
  const int iconWidth = static_cast<int>(m_iconImages.m_width);
  const int iconHeight = static_cast<int>(m_iconImages.m_height);
  CPoint text{0, 0};
  if (!m_strText.empty()) {
    text = SkinText::Extent(FontFor(m_pOwner ? m_pOwner->GetFont() : nullptr), m_strText);
  }
  if (iconWidth == 0 || iconHeight == 0) {
    m.itemWidth = text.x + 1;
    m.itemHeight = text.y + 1;
  } else if (m_strText.empty()) {
    m.itemWidth = iconWidth;
    m.itemHeight = iconHeight;
  } else {
    // The proposed height counts only here, as a minimum; the other branches overwrite it. With a
    // 16 × 16 icon, a 40 × 13 caption and a proposed height of 22, the height stays 22 and the
    // width is 40 + 4 + 16 + 3 = 63. The 3 is the left margin LayOut gives the icon at that
    // height.
    m.itemHeight = std::max({iconHeight + 1, m.itemHeight, text.y + 1});
    m.itemWidth = text.x + 4 + iconWidth + (m.itemHeight - iconHeight) / 2;
  }
}

CMagicButton::CLayout CMagicButton::LayOut(const CRect& rc, uint32_t itemState,
                                           const PangoFontDescription* dialogFont) const {
  CLayout layout;
  const int w = rc.width;
  const int h = rc.height;
  if (m_iconImages.m_width != 0) {
    const unsigned iw = m_iconImages.m_width;
    const unsigned ih = m_iconImages.m_height;
    if (static_cast<long>(ih) > h || static_cast<long>(iw) > w) {
      // Too big: drawn at the button's height, its width scaled alike.
      const int dw = ih ? static_cast<int>(iw * static_cast<unsigned>(std::max(h, 0)) / ih) : 0;
      layout.icon = CRect{rc.x + (w - dw) / 2, rc.y, dw, h};
    } else {
      const int dy = (h - static_cast<int>(ih)) / 2;
      // Beside a caption the icon's left margin equals its top margin; alone it is centred.
      const int dx = m_strText.empty() ? (w - static_cast<int>(iw)) / 2 : dy;
      layout.icon = CRect{rc.x + dx, rc.y + dy, static_cast<int>(iw), static_cast<int>(ih)};
    }
  }
  if (!m_strText.empty()) {
    const CPoint extent = SkinText::Extent(FontFor(dialogFont), m_strText);
    int tx = (rc.x + rc.Right()) / 2 - extent.x / 2;
    int ty = (rc.y + rc.Bottom()) / 2 - extent.y / 2;
    int tw = extent.x;
    const int left = rc.x + m_textInsetLeft, right = rc.Right() - m_textInsetRight;
    // Next to an icon the caption takes all the room up to the right edge, and the insets play no
    // part.
    if (layout.icon.width >= 1 && layout.icon.height >= 1) {
      tx = layout.icon.Right() + 3;
      tw = rc.Right() - tx;
    } else if (right - left < extent.x) {
      tx = left;
      tw = std::max(right - left, 0);
    } else {
      // The branch above has ruled out a caption wider than the room, so the clamp's lower bound
      // never exceeds its upper one. In a button 100 wide at x 0, with insets 5 and 30, a caption
      // 60 wide moves from its centred 20 to 10.
      tx = std::clamp(tx, left, right - extent.x);
    }
    // A pressed button shifts its caption by one pixel each way; the icon stays put.
    if (itemState & ItemState::kSelected) {
      ++tx;
      ++ty;
    }
    layout.text = CRect{tx, ty, tw, extent.y};
  }
  return layout;
}

void CMagicButton::DrawItem(const CDrawItem& d) {
  const ButtonState state = StateOf(d.itemState);
  if (m_backgroundImages.m_width != 0) {
    if (const CSkinImage* face = m_backgroundImages.Find(state)) {
      face->Draw(d.cr, d.rcItem,
                 CRect{0, 0, static_cast<int>(m_backgroundImages.m_width),
                       static_cast<int>(m_backgroundImages.m_height)});
    }
  }
  const CLayout layout = LayOut(d.rcItem, d.itemState, d.dialogFont);
  if (m_iconImages.m_width != 0) {
    if (const CSkinImage* icon = m_iconImages.Find(state)) {
      icon->Draw(d.cr, layout.icon,
                 CRect{0, 0, static_cast<int>(m_iconImages.m_width), static_cast<int>(m_iconImages.m_height)});
    }
  }
  if (!m_strText.empty()) {
    SkinText::Draw(d.cr, FontFor(d.dialogFont), m_strText, layout.text.x, layout.text.y, layout.text.width,
                   TextColorFor(state),
                   (d.itemState & ItemState::kDisabled) ? SkinText::Look::Embossed : SkinText::Look::Normal);
  }
}

void CMagicButton::Bind(int controlId, COwnerDrawDialog* dialog) {
  m_strText.clear();
  m_rect = CRect{};
  for (const CControlTemplate& control : dialog->Template().controls) {
    if (control.id == controlId) {
      m_strText = control.text;
      m_rect = control.rect;
      break;
    }
  }
  m_id = controlId;
  m_pOwner = dialog;
  // This also sets m_pOwner. InsertButton does not look for an earlier entry, so binding a listed
  // button again would list it twice.
  dialog->InsertButton(this);
}

void CMagicButton::Repaint() const {
  // Without an owner a setter only stores its value. Invalidate queues the drawing rather than
  // painting at once, so it is fine to call several setters in a row.
  if (m_pOwner) m_pOwner->Invalidate();
}

void CMagicButton::SetChecked(bool checked) {
  const uint32_t flags = checked ? (m_flags | ItemState::kChecked) : (m_flags & ~ItemState::kChecked);
  // An unchanged state asks for no redraw and no accessibility update; SetText and SetRect do the
  // same.
  if (flags == m_flags) return;
  m_flags = flags;
  Repaint();
}

void CMagicButton::SetText(const std::string& text) {
  if (text == m_strText) return;
  m_strText = text;
  Repaint();
}

void CMagicButton::SetRect(const CRect& rect) {
  if (rect == m_rect) return;
  m_rect = rect;
  Repaint();
}

void CMagicButton::SetIconImages(int normalId) {
  m_iconImages.SetStateImages(normalId);
  Repaint();
}

void CMagicButton::SetIconImage(ButtonState state, int resourceId) {
  m_iconImages.SetImage(state, resourceId);
  Repaint();
}

void CMagicButton::SetIconPicture(ButtonState state, std::unique_ptr<CSkinImage> picture) {
  m_iconImages.SetPicture(state, std::move(picture));
  Repaint();
}

void CMagicButton::SetBackgroundImages(std::initializer_list<int> ids) {
  m_backgroundImages.SetImages(ids);
  Repaint();
}

void CMagicButton::SetTextColor(ButtonState state, CColor color) {
  m_textColors[state] = color;
  Repaint();
}

void CMagicButton::SetFont(SkinText::CFont font) {
  m_hFont = std::move(font);
  Repaint();
}

void CMagicButton::SetTextInsets(int left, int right) {
  m_textInsetLeft = left;
  m_textInsetRight = right;
  Repaint();
}

void CMagicButton::SetAccessible(AccessibleRole role, std::string name, const CMagicButton* container) {
  m_accRole = role;
  m_accName = std::move(name);
  m_pAccContainer = container;
  Repaint();
}

CPoint CMagicButton::MapOffsetToScreen(CPoint offset) const {
  // Without an owner, or when the owner has no window yet, the result stays in the bar's own
  // coordinates. With the bar at (100, 50) and the button at (40, 2), the offset (0, 22) gives
  // (140, 74).
  const CPoint origin = m_pOwner ? m_pOwner->ClientToScreen(CPoint{m_rect.x, m_rect.y}) : CPoint{m_rect.x, m_rect.y};
  return CPoint{origin.x + offset.x, origin.y + offset.y};
}
