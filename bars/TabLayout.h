#pragma once

#include "Rect.h"

// Where the caption bar's tabs stand: 150 × 32 on the bar's bottom edge,
// from x = 160 every 155 pixels, each game's close button 11 × 11 at
// (134, 5) within its tab.
namespace TabLayout {

inline constexpr int kTabWidth = 150;
inline constexpr int kTabHeight = 32;
inline constexpr int kFirstTabLeft = 160;
inline constexpr int kTabPitch = 155;
inline constexpr CRect kCloseButton{134, 5, 11, 11};  // Within its tab.
// Room a tab's caption keeps clear of at its left, and beyond its close
// button.
inline constexpr int kTextPadding = 10;

struct CRects {
  CRect tab;
  CRect close;
  bool operator==(const CRects&) const = default;
};

// The rectangles of the tab at index on a bar barHeight pixels high.
CRects At(int index, int barHeight);

}  // namespace TabLayout
