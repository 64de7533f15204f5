#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <map>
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
  void SetChecked(bool checked);
  void SetText(const std::string& text);
  // The point, taken as an offset from the button's top-left corner, on
  // the screen.
  CPoint MapOffsetToScreen(CPoint offset) const;

  // What assistive technology reads as the button's name: m_accName, else
  // the caption as shown (its '&' marks taken out).
  std::string AccessibleName() const;

  // The colour for a state: its own entry (black included), else the
  // Normal entry, else black.
  CColor TextColorFor(ButtonState state) const;
  // The placement of the icon and the caption for a paint.
  CLayout LayOut(const CRect& rcItem, uint32_t itemState, const PangoFontDescription* dialogFont) const;

  std::map<int32_t, CColor> m_textColors;
  ImageContainer m_backgroundImages;
  ImageContainer m_iconImages;
  SkinText::CFont m_hFont;  // Null: the bar's font.
  std::string m_strText;
  // Room at each side that the caption keeps clear of when it does not fit
  // centred (a tab keeps its padding and the room of its close button).
  int m_textInsetLeft = 0;
  int m_textInsetRight = 0;
  CRect m_rect;
  // How assistive technology reads the button: its role, its name where
  // the caption says nothing or not enough (a picture-only button), and
  // the button it is read as a part of (a tab's close button: its tab; not
  // owned), null for one that stands on its own.
  AccessibleRole m_accRole = AccessibleRole::PushButton;
  std::string m_accName;
  const CMagicButton* m_pAccContainer = nullptr;
  int m_id = 0;
  uint32_t m_flags = 0;
  COwnerDrawDialog* m_pOwner = nullptr;  // Not owned.

 private:
  const PangoFontDescription* FontFor(const PangoFontDescription* dialogFont) const;
};
