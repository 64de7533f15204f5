#pragma once

#include "Rect.h"

// Where the main window goes and how its client area is shared.
namespace MainWindowLayout {

inline constexpr int kWindowWidth = 1028;
inline constexpr int kWindowHeight = 898;
inline constexpr int kCaptionBarHeight = 60;
inline constexpr int kBottomBarHeight = 36;

// The window's first position: centred on the primary screen, each half
// rounded toward zero. Negative where the screen is smaller than the window.
CPoint InitialPosition(int screenWidth, int screenHeight);

struct CAreas {
  CRect captionBar;
  CRect pages;  // Shared by every page window.
  CRect bottomBar;
};

// The areas for a client rectangle. In full screen the pages take the whole
// client area and the bars' rectangles are left empty (they are hidden).
CAreas Compute(const CRect& client, bool fullScreen);

}  // namespace MainWindowLayout
