#include "DialogTemplates.h"

#include <array>

namespace DialogTemplates {

const CDialogTemplate& Get(int id) {
  // Sizes are pixels; every child window is placed by its owner right after
  // it is created, so only the main window's and the containers' first sizes
  // are ever seen (and only until the first layout).
  // Every bar sets its text in the sans CJK face: a serif face at this
  // size reads poorly on a screen, and the tabs and the title are sans.
  static const std::string sans = "Noto Sans CJK SC 9";
  static const std::array<CDialogTemplate, 6> templates{{
      {kMainWindow, 1028, 898, sans, {}},
      {kBrowserPage, 476, 300, sans, {}},
      {kGamePageContainer, 476, 300, sans, {}},
      {kToolbar, 1024, 30, sans,
       {{1006, "清理缓存", {0, 0, 90, 26}},
        {1008, "一键静音", {0, 0, 90, 26}},
        {1009, "增加音量", {0, 0, 90, 26}},
        {1010, "减少音量", {0, 0, 90, 26}},
        {1011, "全屏", {0, 0, 90, 26}},
        {1022, "充值", {0, 0, 60, 26}},
        {1023, "刷新", {0, 0, 60, 26}},
        {1024, "客服", {0, 0, 60, 26}},
        {1025, "工具", {0, 0, 60, 26}}}},
      {kCaptionBar, 1024, 60, sans,
       {{1002, "", {7, 7, 48, 48}},
        {1003, "", {58, 10, 100, 20}},
        {1016, "", {0, 0, 28, 28}},
        {1017, "", {0, 0, 27, 17}},
        {1018, "", {0, 0, 27, 17}},
        {1019, "", {0, 0, 33, 17}}}},
      {kBottomBar, 747, 36, sans, {{2006, "隐藏游戏(ALT+Q)", {0, 0, 110, 24}}, {2005, "官网", {0, 0, 50, 24}}}},
  }};
  static const CDialogTemplate empty;
  for (const CDialogTemplate& t : templates) {
    if (t.id == id) return t;
  }
  return empty;
}

}  // namespace DialogTemplates
