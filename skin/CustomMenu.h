#pragma once

#include <cairo.h>
#include <gtk/gtk.h>
#include <pango/pango.h>

#include <string>

#include "Rect.h"
#include "SkinColor.h"

// Popup menu items that the program paints itself: a 150 × 30 cell with the
// 20 × 20 picture whose id is the item's command id at the left and the
// label beside it; the item under the mouse is a light blue-grey cell with
// a dark blue border.
class CCustomMenu {
 public:
  static constexpr int kItemWidth = 150;
  static constexpr int kItemHeight = 30;
  static constexpr CColor kSelectedFill = Rgb(182, 189, 210);
  static constexpr CColor kSelectedBorder = Rgb(10, 36, 106);

  struct CColors {
    CColor menu;  // The theme's menu colour: fill and border of the other items.
    CColor text;
  };

  // The size of every item, whatever its label.
  static CPoint MeasureItem() { return CPoint{kItemWidth, kItemHeight}; }

  // Paints one item into rcItem. Its picture is loaded for this paint and
  // released after it; an item without one shows its label only.
  static void DrawItem(cairo_t* cr, const CRect& rcItem, bool selected, int commandId, const std::string& label,
                       const CColors& colors, const PangoFontDescription* font);

  // A popup menu for items of this kind: it reserves no room for check
  // marks, so its items are exactly their cells wide.
  static GtkWidget* NewMenu();
  // A menu item of this kind for a GtkMenu, carrying commandId; activating
  // it is the command.
  static GtkWidget* NewItem(int commandId, const std::string& label);
  static int CommandOf(GtkWidget* item);
};
