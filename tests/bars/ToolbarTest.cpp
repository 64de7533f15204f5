/*
 * Checks the text that reports how much cache was freed, then the toolbar's layout, the look of
 * its buttons and what it asks of its window. Sizes and strip widths come from parameter tables,
 * one run per row. The toolbar tests put a recording window behind a toolbar and call Create
 * before they look up a button; tests that depend on positions call OnSize next. Clicks go
 * straight into the mouse handlers, and the results are read from the recorded calls, the window's
 * full-screen flag and the buttons.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CacheCleaner.h"
#include "MainLoop.h"
#include "SoundOutput.h"
#include "ToolbarDialog.h"

namespace {

struct FreedCase {
  uint64_t bytes;
  const char* message;
  // GoogleTest finds this by its name and signature; without it a failing row would be printed as
  // the raw bytes of the struct.
  friend void PrintTo(const FreedCase& c, std::ostream* os) { *os << c.bytes; }
};

class FormatFreedSizeTest : public testing::TestWithParam<FreedCase> {};

TEST_P(FormatFreedSizeTest, Reports) { EXPECT_EQ(CacheCleaner::FormatFreedSize(GetParam().bytes), GetParam().message); }

// 64-bit, since the largest row, a little over 5000 GiB, would overflow 32 bits.
constexpr uint64_t kKiB = 1024, kMiB = 1024 * kKiB, kGiB = 1024 * kMiB;

// The rows sit on both sides of each change of unit, and a limit still belongs to the smaller
// unit: 1024 bytes stay bytes while 1025 become 1K, and exactly 1 GiB reads 1024.00M. The + 1
// makes up for integer division: kGiB / 10 drops a fraction, so without it the last row would lie
// just under 5000.10 and be cut to 5000.09.
INSTANTIATE_TEST_SUITE_P(Sizes, FormatFreedSizeTest,
                         testing::Values(FreedCase{0, "清除缓存完成！"}, FreedCase{512, "清除了512字节缓存"},
                                         FreedCase{1024, "清除了1024字节缓存"}, FreedCase{1025, "清除了1K缓存"},
                                         FreedCase{kMiB, "清除了1024K缓存"}, FreedCase{1536 * kKiB, "清除了1.50M缓存"},
                                         // 1.98 MiB, and a hair below: truncated, not rounded.
                                         FreedCase{kMiB * 198 / 100 + 1, "清除了1.98M缓存"},
                                         FreedCase{2 * kMiB - 1, "清除了1.99M缓存"},
                                         FreedCase{kGiB, "清除了1024.00M缓存"}, FreedCase{kGiB + 5 * kMiB, "清除了1.00G缓存"},
                                         FreedCase{kGiB + 512 * kMiB, "清除了1.50G缓存"},
                                         FreedCase{3 * kGiB, "清除了3.00G缓存"},
                                         FreedCase{5000 * kGiB + kGiB / 10 + 1, "清除了5000.10G缓存"}));

// What the toolbar asked of its window, written down.
class CRecordingWindow : public IToolbarDelegate {
 public:
  std::vector<std::string> calls;
  bool fullScreen = false;
  // Flips the state before noting the call, so a toolbar that asks IsFullScreen afterwards gets
  // the new answer.
  void ToggleFullScreen() override {
    fullScreen = !fullScreen;
    calls.push_back("full screen");
  }
  bool IsFullScreen() const override { return fullScreen; }
  void ReloadCurrentPage() override { calls.push_back("reload"); }
  void ClearCache() override { calls.push_back("clear cache"); }
  void ClearCookies() override { calls.push_back("clear cookies"); }
  // Keeps the address in the entry, so a test can tell which of the toolbar's two addresses was
  // used.
  void OpenUrlIfLoggedIn(const std::string& address) override { calls.push_back("top up " + address); }
};

struct ToolbarLayoutCase {
  int width;
  // Each is the width less 80, 140, 200 and 260: at 1024 the button 1025 starts at 944 and, 60
  // wide, ends at 1004, 20 short of the edge.
  int rightGroup[4];  // The left edges of 1025, 1024, 1023 and 1022.
  friend void PrintTo(const ToolbarLayoutCase& c, std::ostream* os) { *os << c.width; }
};

class ToolbarLayoutTest : public testing::TestWithParam<ToolbarLayoutCase> {};

TEST_P(ToolbarLayoutTest, LeftGroupFrom20RightGroupEnding20In) {
  const ToolbarLayoutCase& c = GetParam();
  CSoundOutput sound;
  // Declared before the toolbar, which is handed both objects, so they are destroyed after it.
  CRecordingWindow window;
  CToolbarDialog toolbar("http://pay.example/", "http://help.example/", sound, window);
  toolbar.Create(DialogTemplates::Get(DialogTemplates::kToolbar), nullptr);
  toolbar.OnSize(c.width, 30);
  EXPECT_EQ(toolbar.FindButton(1006)->Rect(), (CRect{20, 2, 90, 26}));
  EXPECT_EQ(toolbar.FindButton(1008)->Rect(), (CRect{110, 2, 90, 26}));
  EXPECT_EQ(toolbar.FindButton(1009)->Rect(), (CRect{200, 2, 90, 26}));
  EXPECT_EQ(toolbar.FindButton(1010)->Rect(), (CRect{290, 2, 90, 26}));
  EXPECT_EQ(toolbar.FindButton(1011)->Rect(), (CRect{380, 2, 90, 26}));
  // From the right edge inwards, the same order as rightGroup.
  const int right[] = {1025, 1024, 1023, 1022};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(toolbar.FindButton(right[i])->Rect(), (CRect{c.rightGroup[i], 2, 60, 26}));
}

// 730 is where the groups would meet; narrower strips overlap, as on the
// original.
INSTANTIATE_TEST_SUITE_P(Widths, ToolbarLayoutTest,
                         testing::Values(ToolbarLayoutCase{1024, {944, 884, 824, 764}},
                                         ToolbarLayoutCase{1362, {1282, 1222, 1162, 1102}},
                                         ToolbarLayoutCase{730, {650, 590, 530, 470}},
                                         ToolbarLayoutCase{500, {420, 360, 300, 240}}));

TEST(ToolbarTest, CaptionsColoursAndTheTogglesCheckedPictures) {
  CSoundOutput sound;
  CRecordingWindow window;
  CToolbarDialog toolbar("http://pay.example/", "http://help.example/", sound, window);
  toolbar.Create(DialogTemplates::Get(DialogTemplates::kToolbar), nullptr);
  EXPECT_EQ(toolbar.FindButton(1006)->Text(), "清理缓存");
  EXPECT_EQ(toolbar.FindButton(1011)->Text(), "全屏");
  EXPECT_EQ(toolbar.FindButton(1006)->TextColorFor(Hover), Rgb(0x3C, 0x3C, 0x3C));
  EXPECT_EQ(toolbar.FindButton(1022)->TextColorFor(Normal), Rgb(0, 0, 0));
  EXPECT_EQ(toolbar.FindButton(1008)->IconImages().m_width, 18u);
  EXPECT_NE(toolbar.FindButton(1011)->IconImages().Find(Checked), toolbar.FindButton(1011)->IconImages().Find(Normal));
  // The two that stay on are toggles to a reader; the others plain buttons.
  for (const int id : {1006, 1009, 1010, 1022, 1023, 1024, 1025}) {
    EXPECT_EQ(toolbar.FindButton(id)->AccRole(), AccessibleRole::PushButton) << id;
  }
  EXPECT_EQ(toolbar.FindButton(1008)->AccRole(), AccessibleRole::ToggleButton);
  EXPECT_EQ(toolbar.FindButton(1011)->AccRole(), AccessibleRole::ToggleButton);
}

TEST(ToolbarTest, ItsButtonsAskTheWindowAndTheFullScreenButtonFollows) {
  CSoundOutput sound;
  CRecordingWindow window;
  CToolbarDialog toolbar("http://pay.example/", "http://help.example/", sound, window);
  toolbar.Create(DialogTemplates::Get(DialogTemplates::kToolbar), nullptr);
  // Gives the buttons the places that click aims at. At 1024 the two groups don't overlap, so a
  // button's centre belongs to that button alone.
  toolbar.OnSize(1024, 30);
  auto click = [&](int id) {
    const CRect& r = toolbar.FindButton(id)->Rect();
    // For the clear-cache button, {20, 2, 90, 26}, this is (65, 15).
    const CPoint centre{r.x + r.width / 2, r.y + r.height / 2};
    toolbar.OnLButtonDown(centre);
    toolbar.OnLButtonUp(centre);
    RunPending();
  };
  for (const int id : {CToolbarDialog::kIdClearCache, CToolbarDialog::kIdReload, CToolbarDialog::kIdTopUp,
                       CToolbarDialog::kIdFullScreen}) {
    click(id);
  }
  // Compares the whole list, so a missing, repeated or reordered request fails, as does one that
  // no click asked for.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"clear cache", "reload", "top up http://pay.example/",
                                                     "full screen"}));
  CMagicButton* fullScreen = toolbar.FindButton(CToolbarDialog::kIdFullScreen);
  EXPECT_EQ(fullScreen->Text(), "退出全屏");
  EXPECT_TRUE(fullScreen->IsChecked());
  // Left elsewhere (the tray): the window tells the toolbar to look again.
  window.fullScreen = false;
  // Setting the flag directly bypasses ToggleFullScreen and records nothing; the button catches up
  // through this call.
  toolbar.RefreshButtonStates();
  EXPECT_EQ(fullScreen->Text(), "全屏");
  EXPECT_FALSE(fullScreen->IsChecked());
}

}  // namespace
