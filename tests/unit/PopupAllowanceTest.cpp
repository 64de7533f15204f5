#include <gtest/gtest.h>

#include "PopupAllowance.h"

namespace {

constexpr int64_t kMs = 1000;
constexpr int64_t kSecond = 1000 * kMs;

TEST(PopupAllowanceTest, AGestureOpensOneAddressWhileItsHandlersRun) {
  CPopupAllowance allowance;
  EXPECT_FALSE(allowance.TryOpen(0)) << "before any gesture";

  // The press and its release are heard before the page runs a handler of
  // either: the click may open one, once.
  allowance.OnPress(10 * kMs);
  allowance.OnRelease(12 * kMs);
  allowance.OnGestureHandled();  // The press's handlers.
  EXPECT_TRUE(allowance.TryOpen(20 * kMs));
  EXPECT_FALSE(allowance.TryOpen(20 * kMs)) << "a second call of the same handler";
  allowance.OnGestureHandled();  // The release's handlers.
  EXPECT_FALSE(allowance.TryOpen(25 * kMs));

  // Once every handler of a gesture has run (a timer it started), nothing.
  allowance.OnPress(2 * kSecond);
  allowance.OnRelease(2 * kSecond + 2 * kMs);
  allowance.OnGestureHandled();
  allowance.OnGestureHandled();
  EXPECT_FALSE(allowance.TryOpen(2 * kSecond + 20 * kMs));
  // Reports of more dispatches than presses count for nothing later.
  allowance.OnGestureHandled();
  allowance.OnPress(3 * kSecond);
  EXPECT_TRUE(allowance.TryOpen(3 * kSecond + 1 * kMs));

  // A gesture that went to a frame that may open nothing opens nothing,
  // its click included.
  allowance.OnPress(4 * kSecond);
  allowance.OnRelease(4 * kSecond + 2 * kMs);
  allowance.OnGestureRefused();
  EXPECT_FALSE(allowance.TryOpen(4 * kSecond + 3 * kMs));

  // Handlers never reported as run allow an opening for the bound only.
  allowance.OnPress(5 * kSecond);
  EXPECT_FALSE(allowance.TryOpen(5 * kSecond + CPopupAllowance::kGestureBoundUs + 1));
}

TEST(PopupAllowanceTest, AtMostFiveAMinute) {
  CPopupAllowance allowance;
  auto gestureOpens = [&allowance](int64_t at) {
    allowance.OnPress(at);
    const bool opened = allowance.TryOpen(at + kMs);
    allowance.OnGestureHandled();
    return opened;
  };
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(gestureOpens(i * kSecond)) << i;
  EXPECT_FALSE(gestureOpens(5 * kSecond));
  EXPECT_FALSE(gestureOpens(59 * kSecond));
  // A minute after the first: one more.
  EXPECT_TRUE(gestureOpens(60 * kSecond + 2 * kMs));
  EXPECT_FALSE(gestureOpens(60 * kSecond + 10 * kMs));
  EXPECT_TRUE(gestureOpens(61 * kSecond + 2 * kMs));
}

}  // namespace
