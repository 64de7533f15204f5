#pragma once

#include "Rect.h"

// Where a press on a borderless window's frame moves or resizes it: edge
// zones 3 pixels deep (the right and bottom edges are exclusive, so the left
// and top zones are 4 pixels deep), the caption rows, or nothing.
namespace FrameHitTest {

enum HitCode {
  kNowhere = 0,
  kClient = 1,
  kCaption = 2,
  kLeft = 10,
  kRight = 11,
  kTop = 12,
  kTopLeft = 13,
  kTopRight = 14,
  kBottom = 15,
  kBottomLeft = 16,
  kBottomRight = 17,
};

inline constexpr int kZone = 3;

// The code for a screen point and the window's outer rectangle, whose top
// captionRows rows move it; a maximised window is neither moved nor
// resized.
HitCode Test(const CRect& window, CPoint point, int captionRows, bool maximised);

// The pointer's look over a zone: a resize cursor's name for the edges, null
// (the default cursor) elsewhere.
const char* CursorName(HitCode hitCode);

}  // namespace FrameHitTest
