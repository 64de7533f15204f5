#pragma once

#include <cstdint>

#include "Rect.h"

// Tells a double press on the caption bar: a press at the same screen point
// as the one before, sooner than the double-click time after the button was
// last seen up. Times are millisecond ticks that wrap around at 2^32.
class CDoublePress {
 public:
  // The button was seen up at tick.
  void OnButtonUp(uint32_t tick) { m_lastReleaseTick = tick ? tick : 1; }
  // The button went down at point; true for a double press.
  bool OnButtonDown(CPoint point, uint32_t tick, uint32_t doubleClickTime);

 private:
  CPoint m_lastPressPoint{0, 0};
  uint32_t m_lastReleaseTick = 0;
};
