#pragma once

#include <cstdint>
#include <deque>

// How many addresses a page may open in the default browser, and when: one
// for each gesture of the person using it (a press of a mouse button or a
// key on the page, with its release and the click that makes), only while
// the page's handlers of that gesture run, at most kPerMinute in any
// minute. What the page opens by itself (timers, extra calls in the same
// handler) is refused, and so is all of a gesture that went to a frame
// that may open nothing. Times are monotonic microseconds.
//
// The program hears of a press and of its release at once; the page's
// handlers run later, in the page's process, which reports each press and
// release as handled once they have run. Until every press and release has
// been reported, one of them is still being handled.
class CPopupAllowance {
 public:
  static constexpr unsigned kPerMinute = 5;
  // A gesture whose handlers the page never reports as done allows an
  // opening no longer than this.
  static constexpr int64_t kGestureBoundUs = 1000 * 1000;

  // A mouse button or a key was pressed on the page: a new gesture.
  void OnPress(int64_t now);
  // The mouse button or the key was let go: its click belongs to the same
  // gesture.
  void OnRelease(int64_t now);
  // The page has run its handlers of one press or release.
  void OnGestureHandled();
  // The gesture went to a frame that may open nothing.
  void OnGestureRefused();

  // Whether the page may open an address now; an opening allowed uses up
  // its gesture.
  bool TryOpen(int64_t now);

 private:
  // Presses and releases whose handlers have not been reported as run.
  unsigned m_unhandled = 0;
  int64_t m_lastInput = 0;
  // The current gesture has opened an address, or may open none.
  bool m_gestureSpent = true;
  // When the openings of the last minute were allowed.
  std::deque<int64_t> m_opened;
};
