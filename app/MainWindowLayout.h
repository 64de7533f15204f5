#pragma once

#include "Rect.h"

// Where the main window goes and how its client area is shared.
namespace MainWindowLayout {

inline constexpr int kWindowWidth = 1028;
inline constexpr int kWindowHeight = 898;
inline constexpr int kCaptionBarHeight = 60;
inline constexpr int kBottomBarHeight = 36;

// The window's first rectangle on the primary monitor (screen) with its
// work area: 1028 × 898, centred on the screen, each half rounded toward
// zero. In a dimension where that size does not fit the work area, the
// window is as large as the work area and starts at its edge, so its caption
// bar and its window buttons are always on the screen.
CRect InitialRect(const CRect& screen, const CRect& workArea);

// The smallest size the user may give the window: 1028 × 898, or the work
// area where that is smaller.
CPoint MinimumSize(const CRect& workArea);

struct CAreas {
  CRect captionBar;
  CRect pages;  // Shared by every page window.
  CRect bottomBar;
};

// The areas for a client rectangle. In full screen the pages take the whole
// client area and the bars' rectangles are left empty (they are hidden).
CAreas Compute(const CRect& client, bool fullScreen);

}  // namespace MainWindowLayout
