/*
 * Decides whether a page may open an address, from the current gesture, the reports still due for
 * it, and the times of recent openings.
 */
#include "PopupAllowance.h"

namespace {

constexpr int64_t kMinuteUs = 60LL * 1000 * 1000;

}  // namespace

void CPopupAllowance::OnPress(int64_t now) {
  ++m_unhandled;
  m_lastInput = now;
  m_gestureSpent = false;
}

void CPopupAllowance::OnRelease(int64_t now) {
  ++m_unhandled;
  m_lastInput = now;
}

void CPopupAllowance::OnGestureHandled() {
  // Reports may still come after a refusal has reset the count; it must not wrap below zero.
  if (m_unhandled > 0) --m_unhandled;
}

void CPopupAllowance::OnGestureRefused() {
  m_unhandled = 0;
  m_gestureSpent = true;
}

bool CPopupAllowance::TryOpen(int64_t now) {
  if (m_gestureSpent || m_unhandled == 0 || now - m_lastInput > kGestureBoundUs) return false;
  while (!m_opened.empty() && now - m_opened.front() >= kMinuteUs) m_opened.pop_front();
  // With openings at 0, 10, 20, 30 and 40 seconds, one at 50 is refused; at 60 the first has
  // expired and it may pass.
  if (m_opened.size() >= kPerMinute) return false;
  m_opened.push_back(now);
  m_gestureSpent = true;
  return true;
}
