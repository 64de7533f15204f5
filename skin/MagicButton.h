#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "AccessibleRole.h"
#include "ButtonState.h"
#include "ImageContainer.h"
#include "Rect.h"
#include "SkinColor.h"
#include "SkinText.h"

class COwnerDrawDialog;

// The chrome's one button: not a window, but a record that its bar lists,
// hit-tests, and paints through DrawItem. It draws a face layer (stretched
// over the button), an icon layer and a caption, each by state.
class CMagicButton {
 public:
  // One paint: where, in which state bits, and the bar's font.
  struct CDrawItem {
    cairo_t* cr = nullptr;
    CRect rcItem;
    uint32_t itemState = 0;
    const PangoFontDescription* dialogFont = nullptr;
  };
  // A proposed size in, the button's size out.
  struct CMeasureItem {
    int itemWidth = 0;
    int itemHeight = 0;
  };
  // Where a paint puts the icon and the caption.
  struct CLayout {
    CRect icon;          // Empty when there is no icon layer.
    CRect text;          // x, y and width; height is the caption's.
  };

  virtual ~CMagicButton() = default;

  virtual void DrawItem(const CDrawItem& d);
  virtual void MeasureItem(CMeasureItem& m);

  // Takes over the control with that id of the dialog's template (its text
  // and first rectangle) and registers the button at the front of the
  // dialog's list. A missing control gives an empty text and rectangle.
  void Bind(int controlId, COwnerDrawDialog* dialog);

  // The command id of a button that no template control stands for.
  void SetId(int id) { m_id = id; }

  // What the button shows. Each setter repaints the bar that lists it (and
  // tells assistive technology), so a button is made whole before it is
  // listed.
  void SetChecked(bool checked);
  void SetText(const std::string& text);
  void SetRect(const CRect& rect);
  // The icon pictures of the Normal, Hover and Pressed states: the skin
  // picture normalId and its state variants.
  void SetIconImages(int normalId);
  // One state's icon: a skin picture, or a picture decoded elsewhere.
  void SetIconImage(ButtonState state, int resourceId);
  void SetIconPicture(ButtonState state, std::unique_ptr<CSkinImage> picture);
  // The face pictures by state (ImageContainer::SetImages).
  void SetBackgroundImages(std::initializer_list<int> ids);
  void SetTextColor(ButtonState state, CColor color);
  // Null: the bar's font.
  void SetFont(SkinText::CFont font);
  // Room at each side that the caption keeps clear of when it does not fit
  // centred (a tab keeps its padding and the room of its close button).
  void SetTextInsets(int left, int right);
  // How assistive technology reads the button: its role, its name where
  // the caption says nothing or not enough (a picture-only button), and
  // the button it is read as a part of (a tab's close button: its tab),
  // null for one that stands on its own.
  void SetAccessible(AccessibleRole role, std::string name = {}, const CMagicButton* container = nullptr);

  int Id() const { return m_id; }
  const CRect& Rect() const { return m_rect; }
  const std::string& Text() const { return m_strText; }
  uint32_t Flags() const { return m_flags; }
  bool IsChecked() const { return (m_flags & ItemState::kChecked) != 0; }
  const ImageContainer& IconImages() const { return m_iconImages; }
  const ImageContainer& BackgroundImages() const { return m_backgroundImages; }
  AccessibleRole AccRole() const { return m_accRole; }
  const CMagicButton* AccContainer() const { return m_pAccContainer; }

  // The point, taken as an offset from the button's top-left corner, on
  // the screen.
  CPoint MapOffsetToScreen(CPoint offset) const;

  // What assistive technology reads as the button's name: its own name,
  // else the caption as shown (its '&' marks taken out).
  std::string AccessibleName() const;

  // The colour for a state: its own entry (black included), else the
  // Normal entry, else black.
  CColor TextColorFor(ButtonState state) const;
  // The placement of the icon and the caption for a paint.
  CLayout LayOut(const CRect& rcItem, uint32_t itemState, const PangoFontDescription* dialogFont) const;

 private:
  friend class COwnerDrawDialog;  // Lists the button and sets its owner.

  const PangoFontDescription* FontFor(const PangoFontDescription* dialogFont) const;
  void Repaint() const;

  std::map<int32_t, CColor> m_textColors;
  ImageContainer m_backgroundImages;
  ImageContainer m_iconImages;
  SkinText::CFont m_hFont;  // Null: the bar's font.
  std::string m_strText;
  int m_textInsetLeft = 0;
  int m_textInsetRight = 0;
  CRect m_rect;
  AccessibleRole m_accRole = AccessibleRole::PushButton;
  std::string m_accName;
  const CMagicButton* m_pAccContainer = nullptr;  // Not owned.
  int m_id = 0;
  uint32_t m_flags = 0;
  COwnerDrawDialog* m_pOwner = nullptr;  // Not owned.
};
