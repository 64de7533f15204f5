/*
 * Works out the main window's first rectangle, its smallest size and the split of its client area
 * by arithmetic on the rectangles given, keeping no state. The first rectangle applies one
 * placement rule to each axis separately.
 */
#include "MainWindowLayout.h"

#include <algorithm>
#include <utility>

namespace MainWindowLayout {

namespace {

// One dimension of the first rectangle: its start and its length.
std::pair<int, int> Place(int screenStart, int screenLength, int areaStart, int areaLength, int length) {
  if (length > areaLength) return {areaStart, areaLength};
  // The work area only decides the fit. On a screen 1920 wide starting at 0, this gives 0 + 960 -
  // 514 = 446.
  return {screenStart + screenLength / 2 - length / 2, length};
}

}  // namespace

CRect InitialRect(const CRect& screen, const CRect& workArea) {
  const auto [x, width] = Place(screen.x, screen.width, workArea.x, workArea.width, kWindowWidth);
  const auto [y, height] = Place(screen.y, screen.height, workArea.y, workArea.height, kWindowHeight);
  return CRect{x, y, width, height};
}

CPoint MinimumSize(const CRect& workArea) {
  return CPoint{std::min(kWindowWidth, workArea.width), std::min(kWindowHeight, workArea.height)};
}

CAreas Compute(const CRect& client, bool fullScreen) {
  if (fullScreen) return CAreas{{}, client, {}};
  // The pages get the height the bars leave: 898 - 60 - 36 = 802.
  return CAreas{
      CRect{client.x, client.y, client.width, kCaptionBarHeight},
      CRect{client.x, client.y + kCaptionBarHeight, client.width,
            client.height - kCaptionBarHeight - kBottomBarHeight},
      CRect{client.x, client.Bottom() - kBottomBarHeight, client.width, kBottomBarHeight},
  };
}

}  // namespace MainWindowLayout
