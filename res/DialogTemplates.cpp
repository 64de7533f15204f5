#include "DialogTemplates.h"

#include <array>

namespace DialogTemplates {

const CDialogTemplate& Get(int id) {
  // Sizes are pixels; every child window is placed by its owner right after
  // it is created, so only the main window's and the containers' first sizes
  // are ever seen (and only until the first layout).
  static const std::array<CDialogTemplate, 6> templates{{
      {kMainWindow, 1028, 898, {}},
      {kBrowserPage, 476, 300, {}},
      {kGamePageContainer, 476, 300, {}},
      {kToolbar, 1024, 30, {}},
      {kCaptionBar, 1024, 60, {}},
      {kBottomBar, 747, 36, {{2006, "隐藏游戏(ALT+Q)", {0, 0, 110, 24}}, {2005, "官网", {0, 0, 50, 24}}}},
  }};
  static const CDialogTemplate empty;
  for (const CDialogTemplate& t : templates) {
    if (t.id == id) return t;
  }
  return empty;
}

}  // namespace DialogTemplates
