// The main window's state without a display: maximise, restore and
// minimise by the caption bar's state table, full screen on top of them,
// hiding and showing, and when the views hear of a change.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "RecordingPlacement.h"
#include "WindowState.h"

namespace {

constexpr CRect kNormal{100, 50, 1028, 898};
constexpr CRect kWorkArea{0, 0, 1366, 740};

enum class Step { Maximise, Restore, Toggle, Minimise, FullScreenOn, FullScreenOff, LeaveAndRestore };

struct StateCase {
  const char* name;
  std::vector<Step> steps;
  CRect rect;  // Where the window is after the steps.
  bool maximised;
  bool restoreLook;
  bool minimised;
  bool fullScreen;
  friend void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }
};

class WindowStateTableTest : public testing::TestWithParam<StateCase> {};

TEST_P(WindowStateTableTest, EndsInTheStateTheTableGives) {
  CRecordingPlacement placement;
  CWindowState state(placement, [] {});
  for (const Step step : GetParam().steps) {
    switch (step) {
      case Step::Maximise: state.Maximise(); break;
      case Step::Restore: state.Restore(); break;
      case Step::Toggle: state.ToggleMaximised(); break;
      case Step::Minimise: state.Minimise(); break;
      case Step::FullScreenOn: state.SetFullScreen(true); break;
      case Step::FullScreenOff: state.SetFullScreen(false); break;
      case Step::LeaveAndRestore: state.LeaveFullScreenAndRestore(); break;
    }
  }
  const StateCase& c = GetParam();
  EXPECT_EQ(placement.rect, c.rect);
  EXPECT_EQ(state.IsMaximised(), c.maximised);
  EXPECT_EQ(state.ShowsRestoreLook(), c.restoreLook);
  EXPECT_EQ(placement.minimised, c.minimised);
  EXPECT_EQ(state.IsFullScreen(), c.fullScreen);
}

using S = Step;
INSTANTIATE_TEST_SUITE_P(
    Steps, WindowStateTableTest,
    testing::Values(
        StateCase{"RestoreBeforeAnythingWasSaved", {S::Restore}, kNormal, false, false, false, false},
        StateCase{"Maximise", {S::Maximise}, kWorkArea, true, true, false, false},
        StateCase{"MaximiseAndRestore", {S::Maximise, S::Restore}, kNormal, false, false, false, false},
        StateCase{"ToggleTwice", {S::Toggle, S::Toggle}, kNormal, false, false, false, false},
        StateCase{"MinimiseWhileNormal", {S::Minimise}, kNormal, false, false, true, false},
        // Brought back, then sized to the work area; the restore returns to
        // the rectangle saved by the minimise.
        StateCase{"MaximiseFromMinimised", {S::Minimise, S::Maximise}, kWorkArea, true, true, false, false},
        StateCase{"MaximiseFromMinimisedThenRestore", {S::Minimise, S::Maximise, S::Restore}, kNormal, false, false,
                  false, false},
        // Minimised while maximised: the restore only brings it back, still
        // maximised though the button reads "maximise"; the next toggle
        // goes back to the rectangle from before maximising.
        StateCase{"RestoreFromMinimisedWhileMaximised", {S::Maximise, S::Minimise, S::Restore}, kWorkArea, true, false,
                  false, false},
        StateCase{"ToggleAfterThat", {S::Maximise, S::Minimise, S::Restore, S::Toggle}, kNormal, false, false, false,
                  false},
        StateCase{"FullScreen", {S::FullScreenOn}, kWorkArea, true, true, false, true},
        StateCase{"FullScreenAndBack", {S::FullScreenOn, S::FullScreenOff}, kNormal, false, false, false, false},
        StateCase{"FullScreenFromMaximisedAndBack", {S::Maximise, S::FullScreenOn, S::FullScreenOff}, kWorkArea, true,
                  true, false, false},
        // The tray restores whatever the window was before full screen.
        StateCase{"TheTrayLeavesFullScreenAndRestores", {S::Maximise, S::FullScreenOn, S::LeaveAndRestore}, kNormal,
                  false, false, false, false},
        StateCase{"TheTrayOnANormalWindow", {S::LeaveAndRestore}, kNormal, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowStateTest, MaximiseWhileMaximisedAndRestoreWithNothingSavedDoNotMoveTheWindow) {
  CRecordingPlacement placement;
  CWindowState state(placement, [] {});
  state.Restore();
  EXPECT_EQ(placement.moves, 0);
  state.Maximise();
  state.Maximise();
  EXPECT_EQ(placement.moves, 1);
}

TEST(WindowStateTest, TheViewsHearOfEveryChangeTheyShowOnceItIsComplete) {
  CRecordingPlacement placement;
  std::vector<std::string> heard;
  CWindowState* watched = nullptr;
  CWindowState state(placement, [&] {
    heard.push_back(std::string(watched->IsFullScreen() ? "full screen" : "windowed") + ", " +
                    (watched->ShowsRestoreLook() ? "restore look" : "maximise look") + ", " +
                    (placement.rect == kWorkArea ? "work area" : "normal"));
  });
  watched = &state;
  state.SetFullScreen(true);
  state.SetFullScreen(true);  // No change.
  state.Minimise();           // The look stays until a transition.
  state.Restore();
  state.SetFullScreen(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"full screen, restore look, work area",
                                             "full screen, maximise look, work area",
                                             "windowed, maximise look, normal"}));
}

TEST(WindowStateTest, AHiddenWindowShowsAgainWhereItWasOrWhereItWasPlacedMeanwhile) {
  CRecordingPlacement placement;
  CWindowState state(placement, [] {});
  placement.rect = CRect{30, 40, 1100, 700};
  state.ToggleHidden();
  EXPECT_TRUE(state.IsHidden());
  placement.rect = CRect{};  // A hidden window has no place of its own.
  state.ToggleHidden();
  EXPECT_FALSE(state.IsHidden());
  EXPECT_EQ(placement.shownAt, (CRect{30, 40, 1100, 700}));

  state.Hide();
  state.Maximise();
  state.Show();
  EXPECT_EQ(placement.shownAt, kWorkArea);
  state.Show();  // Shown already: nothing.
  EXPECT_EQ(placement.shownAt, kWorkArea);
}

enum class PageLeave { ByThePage, F11, TrayRestore, TrayMaximise, BossKey, ByTheDesktop };

struct PageCase {
  const char* name;
  bool toolbarFullScreenBefore;
  PageLeave leave;
  // Where the window is once out of the desktop's full screen, and the
  // state then.
  CRect rect;
  bool maximised;
  bool toolbarFullScreen;
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }
};

class PageFullScreenStateTest : public testing::TestWithParam<PageCase> {};

// The engine takes the window in and out of the desktop's full screen; the
// state waits for that before it places the window again.
TEST_P(PageFullScreenStateTest, TheWindowGoesBackOnceOutOfTheDesktopsFullScreen) {
  const PageCase& c = GetParam();
  CRecordingPlacement placement;
  int changes = 0;
  CWindowState state(placement, [&] { ++changes; });
  if (c.toolbarFullScreenBefore) state.SetFullScreen(true);
  const CRect before = placement.rect;
  ASSERT_TRUE(state.EnterPageFullScreen());
  EXPECT_TRUE(state.IsPageFullScreen());
  EXPECT_TRUE(state.InDesktopFullScreen());
  const int moves = placement.moves;
  switch (c.leave) {
    case PageLeave::ByThePage: state.LeavePageFullScreen(); break;
    case PageLeave::F11: state.ToggleFullScreen(); break;
    case PageLeave::TrayRestore: state.LeaveFullScreenAndRestore(); break;
    case PageLeave::TrayMaximise: state.Maximise(); break;
    case PageLeave::BossKey: state.Hide(); break;
    case PageLeave::ByTheDesktop: break;
  }
  EXPECT_EQ(state.IsPageFullScreen(), c.leave == PageLeave::ByTheDesktop);
  EXPECT_EQ(placement.moves, moves) << "placed while still in the desktop's full screen";
  const int changesBefore = changes;
  state.OnDesktopFullScreenLeft();
  EXPECT_FALSE(state.IsPageFullScreen());
  EXPECT_FALSE(state.InDesktopFullScreen());
  EXPECT_GT(changes, changesBefore) << "the views hear the chrome may come back";
  if (c.leave == PageLeave::BossKey) {
    EXPECT_TRUE(state.IsHidden());
    state.Show();
    EXPECT_EQ(placement.shownAt, before);
  }
  EXPECT_EQ(placement.rect, c.rect);
  EXPECT_EQ(state.IsMaximised(), c.maximised);
  EXPECT_EQ(state.IsFullScreen(), c.toolbarFullScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PageFullScreenStateTest,
    testing::Values(PageCase{"ByThePage", false, PageLeave::ByThePage, kNormal, false, false},
                    PageCase{"F11", false, PageLeave::F11, kNormal, false, false},
                    // The toolbar's full screen stays; F11 only leaves the
                    // page's.
                    PageCase{"F11FromTheToolbarsFullScreen", true, PageLeave::F11, kWorkArea, true, true},
                    PageCase{"ByThePageFromTheToolbarsFullScreen", true, PageLeave::ByThePage, kWorkArea, true, true},
                    PageCase{"TheTraysRestore", true, PageLeave::TrayRestore, kNormal, false, false},
                    PageCase{"TheTraysMaximise", false, PageLeave::TrayMaximise, kWorkArea, true, false},
                    PageCase{"TheBossKey", false, PageLeave::BossKey, kNormal, false, false},
                    PageCase{"TheDesktop", false, PageLeave::ByTheDesktop, kNormal, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowStateTest, AHiddenWindowRefusesAPagesFullScreen) {
  CRecordingPlacement placement;
  CWindowState state(placement, [] {});
  state.Hide();
  EXPECT_FALSE(state.EnterPageFullScreen());
  EXPECT_FALSE(state.IsPageFullScreen());
  EXPECT_FALSE(state.InDesktopFullScreen());
}

}  // namespace
