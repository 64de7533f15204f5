#include "DialogTemplates.h"

#include <array>

namespace DialogTemplates {

const CDialogTemplate& Get(int id) {
  // Sizes are pixels; every child window is placed by its owner right after
  // it is created, so only the main window's and the containers' first sizes
  // are ever seen (and only until the first layout).
  // The Windows faces of the original design map to the installed CJK
  // faces: "宋体" to Noto Serif CJK SC, "微软雅黑" to Noto Sans CJK SC.
  static const std::string serif = "Noto Serif CJK SC 9";
  static const std::string sans = "Noto Sans CJK SC 9";
  static const std::array<CDialogTemplate, 6> templates{{
      {kMainWindow, 1028, 898, serif, {}},
      {kBrowserPage, 476, 300, serif, {}},
      {kGamePageContainer, 476, 300, serif, {}},
      {kToolbar, 1024, 30, serif,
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
      {kBottomBar, 747, 36, serif, {{2006, "隐藏游戏(ALT+Q)", {0, 0, 110, 24}}, {2005, "官网", {0, 0, 50, 24}}}},
  }};
  static const CDialogTemplate empty;
  for (const CDialogTemplate& t : templates) {
    if (t.id == id) return t;
  }
  return empty;
}

}  // namespace DialogTemplates
