#pragma once

#include <cstdint>

#include "Rect.h"

// Tells a double press on the caption bar: a press at the same screen point
// as the one before, sooner than the double-click time after that press was
// released. Times are millisecond ticks that wrap around at 2^32.
class CDoublePress {
 public:
  // The button was released at tick. Only a real release counts: a pointer
  // that merely moves with the button up is no release, or a single click
  // on the pixel of an earlier one, seconds later, would count as double.
  void OnButtonUp(uint32_t tick) { m_lastReleaseTick = tick ? tick : 1; }
  // The button went down at point; true for a double press.
  bool OnButtonDown(CPoint point, uint32_t tick, uint32_t doubleClickTime);

 private:
  CPoint m_lastPressPoint{0, 0};
  uint32_t m_lastReleaseTick = 0;
};
