/*
 * Sorts a screen point into a frame zone and names the cursor for it.
 */
#include "FrameHitTest.h"

namespace FrameHitTest {

HitCode Test(const CRect& window, CPoint p, int captionRows, bool maximised) {
  if (maximised) return kNowhere;
  const int l = window.x, t = window.y, r = window.Right(), b = window.Bottom();
  // With x 100 and Right() 300, left holds up to 103 and right from 297.
  const bool left = p.x <= l + kZone, right = p.x >= r - kZone;
  const bool top = p.y <= t + kZone, bottom = p.y >= b - kZone;
  // Corners go first, since a corner point also passes two edge tests.
  if (left && top) return kTopLeft;
  if (right && top) return kTopRight;
  if (left && bottom) return kBottomLeft;
  if (right && bottom) return kBottomRight;
  if (left) return kLeft;
  if (right) return kRight;
  if (top) return kTop;
  if (bottom) return kBottom;
  // Edges were tested before, so the caption's topmost rows resize the window instead of moving
  // it.
  if (p.x >= l && p.x <= r && p.y >= t && p.y <= t + captionRows) return kCaption;
  return kClient;
}

const char* CursorName(HitCode hitCode) {
  switch (hitCode) {
    case kLeft: return "w-resize";
    case kRight: return "e-resize";
    case kTop: return "n-resize";
    case kBottom: return "s-resize";
    case kTopLeft: return "nw-resize";
    case kTopRight: return "ne-resize";
    case kBottomLeft: return "sw-resize";
    case kBottomRight: return "se-resize";
    default: return nullptr;
  }
}

}  // namespace FrameHitTest
