/*
 * Computes a tab's rectangle from its index, then shifts the close button from tab to bar
 * coordinates.
 */
#include "TabLayout.h"

namespace TabLayout {

CRects At(int index, int barHeight) {
  const CRect tab{kFirstTabLeft + kTabPitch * index, barHeight - kTabHeight, kTabWidth, kTabHeight};
  return CRects{tab, CRect{tab.x + kCloseButton.x, tab.y + kCloseButton.y, kCloseButton.width, kCloseButton.height}};
}

}  // namespace TabLayout
