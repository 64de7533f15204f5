#include "MainWindowLayout.h"

namespace MainWindowLayout {

CPoint InitialPosition(int screenWidth, int screenHeight) {
  return CPoint{screenWidth / 2 - kWindowWidth / 2, screenHeight / 2 - kWindowHeight / 2};
}

CAreas Compute(const CRect& client, bool fullScreen) {
  if (fullScreen) return CAreas{{}, client, {}};
  return CAreas{
      CRect{client.x, client.y, client.width, kCaptionBarHeight},
      CRect{client.x, client.y + kCaptionBarHeight, client.width,
            client.height - kCaptionBarHeight - kBottomBarHeight},
      CRect{client.x, client.Bottom() - kBottomBarHeight, client.width, kBottomBarHeight},
  };
}

}  // namespace MainWindowLayout
