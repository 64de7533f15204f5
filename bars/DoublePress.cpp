#include "DoublePress.h"

bool CDoublePress::OnButtonDown(CPoint point, uint32_t tick, uint32_t doubleClickTime) {
  if (point != m_lastPressPoint) {
    m_lastPressPoint = point;
    m_lastReleaseTick = 0;
    return false;
  }
  // A tick of 0 means no release was seen since the last press. The
  // unsigned difference stays right across a wrap of the tick count.
  if (m_lastReleaseTick != 0 && static_cast<uint32_t>(tick - m_lastReleaseTick) < doubleClickTime) {
    m_lastReleaseTick = 0;
    return true;
  }
  return false;
}
