// A game's own full screen in the real main window: the whole screen for
// the page, no chrome, and the window back exactly as it was whichever way
// it is left.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "MainLoop.h"
#include "MainWindowFixture.h"
#include "MessageBoxAnswerer.h"
#include "PageFixture.h"
#include "Screen.h"
#include "ToolbarDialog.h"
#include "WebBrowserDlg.h"

namespace {

// GTK updates these values as the main loop handles the window system's events, so a check
// straight after a change needs RunUntil around it.
CRect WindowRect(GtkWindow* window) {
  CRect r;
  gtk_window_get_position(window, &r.x, &r.y);
  gtk_window_get_size(window, &r.width, &r.height);
  return r;
}

// The position is relative to the GDK window the widget is laid out in, not to the screen.
CRect Allocation(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return CRect{a.x, a.y, a.width, a.height};
}

// The test session's screen: 1366 × 768 with a 24-pixel tray panel at the
// bottom; the window's first place, and the work area.
constexpr CRect kScreen{0, 0, 1366, 768};
// Centred across the screen, (1366 − 1028) / 2 = 169, and as high as the work area, 768 − 24 =
// 744.
constexpr CRect kFirst{169, 0, 1028, 744};
constexpr CRect kWorkArea{0, 0, 1366, 744};

// The game is at tab index 1 throughout, behind the one tab that is there from the start; the
// helpers below rely on that index.
class PageFullScreenTest : public CMainWindowFixture {
 protected:
  void SetUp() override {
    m_server.AddPage("/game", "<title>Game</title><body style='margin:0;background:#202020'>"
                              "<div id='stage' style='width:100%;height:100%'></div>");
    m_server.AddPage("/other", "<title>Other</title>");
    OpenMainWindow();
    // The tests compare against kFirst later, so the window has to have settled there before
    // anything changes it. A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(RunUntil([&] { return WindowRect(m_dlg->GetWindow()) == kFirst; })) << WindowRect(m_dlg->GetWindow());
    m_dlg->Tabs().OpenGame(m_server.Url("/game"));
    ASSERT_TRUE(RunUntil([&] { return TabText(1) == "Game"; }));
  }

  WebKitWebView* Game() const { return m_dlg->Tabs().Model().At(1).page->GetWebView(); }
  // Asks the page for its own view, which can lag behind the window's state. A script error or
  // timeout gives a text that is neither "stage" nor "none", so a poll simply goes on.
  std::string GameFullScreenElement() const {
    return RunScript(Game(), "document.fullscreenElement ? document.fullscreenElement.id : 'none'");
  }
  ::testing::AssertionResult EnterFromThePage() {
    // The closing 0 makes the script's value a plain number instead of the promise. The request is
    // finished later, hence the polling.
    RunScript(Game(), "document.getElementById('stage').requestFullscreen(); 0");
    if (!RunUntil([&] { return GameFullScreenElement() == "stage"; })) {
      return ::testing::AssertionFailure() << "the page did not enter its full screen";
    }
    return ::testing::AssertionSuccess();
  }
  // The window and its chrome as they stand once the window has the
  // rectangle expected: "caption bar, bottom bar, toolbar", each shown or
  // not, and the page's place in the window.
  ::testing::AssertionResult Shows(const CRect& window, bool bars, bool toolbar, const CRect& page) {
    // Both rectangles are awaited together because the page gets its new place only after the
    // window has its new size. The bars are read once, after that, and also on a timeout so that
    // the failure can name them.
    const bool placed = RunUntil([&] {
      return WindowRect(m_dlg->GetWindow()) == window && Allocation(m_dlg->Tabs().Model().At(1).page->GetWidget()) == page;
    });
    const bool caption = gtk_widget_get_visible(m_dlg->CaptionBar().GetWidget());
    const bool bottom = gtk_widget_get_visible(m_dlg->BottomBar().GetWidget());
    const bool bar = gtk_widget_get_visible(m_dlg->Tabs().ToolbarAt(1)->GetWidget());
    if (placed && caption == bars && bottom == bars && bar == toolbar) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "window " << WindowRect(m_dlg->GetWindow()) << ", page "
                                         << Allocation(m_dlg->Tabs().Model().At(1).page->GetWidget())
                                         << ", caption bar " << caption << ", bottom bar " << bottom << ", toolbar "
                                         << bar;
  }
  std::string FullScreenLabel() {
    return m_dlg->Tabs().ToolbarAt(1)->FindButton(CToolbarDialog::kIdFullScreen)->Text();
  }
};

// The page's area in the window, inside the frame's border and below the
// caption bar and the toolbar.
constexpr CRect kPageInFirst{2, 92, 1024, 614};
// Only the width differs from kPageInFirst: 1366 − 2 × 2 = 1362 against 1028 − 2 × 2 = 1024, the
// window being 744 high in both. Below the page 744 − 92 − 614 = 38 pixels remain for the bottom
// bar and border; in the toolbar's full screen it is 744 − 32 − 710 = 2, the border alone.
constexpr CRect kPageInWorkArea{2, 92, 1362, 614};
// In the toolbar's full screen: only the toolbar above the page.
constexpr CRect kPageUnderToolbar{2, 32, 1362, 710};

TEST_F(PageFullScreenTest, ThePageTakesTheWholeScreenAndLeavesItForTheWindowAsItWas) {
  ASSERT_TRUE(EnterFromThePage());
  EXPECT_TRUE(m_dlg->WindowState().IsPageFullScreen());
  EXPECT_TRUE(Shows(kScreen, false, false, kScreen));
  RunScript(Game(), "document.exitFullscreen(); 0");
  EXPECT_TRUE(RunUntil([&] { return !m_dlg->WindowState().IsPageFullScreen(); }));
  EXPECT_TRUE(Shows(kFirst, true, true, kPageInFirst));
  // The page learns of the end separately from the window, so its answer gets a wait of its own.
  EXPECT_TRUE(RunUntil([&] { return GameFullScreenElement() == "none"; }));
  // The button's label follows the toolbar's full screen only; the page's must leave it unchanged.
  EXPECT_EQ(FullScreenLabel(), "全屏");
}

enum class Before { Normal, Maximised, ToolbarFullScreen };
// Only PageExits starts in the page. The other ways start outside it, so the page has to be told
// as well, except where its process is gone.
enum class Leave { PageExits, F11, TrayRestore, TrayDoubleClick, BossKey, AnotherTab, MessageBox, ProcessDies };

// The fields from window on are what is expected afterwards. The toolbar has no field because it
// is expected in every case.
struct LeaveCase {
  const char* name;
  Before before;
  Leave leave;
  CRect window;
  bool bars;
  CRect page;
  const char* label;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // raw bytes.
  friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class PageFullScreenLeaveTest : public PageFullScreenTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(PageFullScreenLeaveTest, EndsWithTheWindowItsChromeAndTheButtonsAsBefore) {
  const LeaveCase& c = GetParam();
  // Meant for the MessageBox case, and made before the way out is taken so that it is in place
  // when the box comes up.
  CMessageBoxAnswerer answerer({GTK_RESPONSE_OK});
  switch (c.before) {
    case Before::Normal: break;
    case Before::Maximised: m_dlg->WindowState().Maximise(); break;
    case Before::ToolbarFullScreen: m_dlg->ToggleFullScreen(); break;
  }
  ASSERT_TRUE(EnterFromThePage());
  // Without this check a full screen that never reached the window could pass unnoticed, since in
  // several cases the expected end is the same as the start.
  ASSERT_TRUE(Shows(kScreen, false, false, kScreen));
  switch (c.leave) {
    case Leave::PageExits: RunScript(Game(), "document.exitFullscreen(); 0"); break;
    case Leave::F11: m_dlg->ToggleFullScreen(); break;
    case Leave::TrayRestore: m_dlg->OnTrayCommand(32798); break;
    case Leave::TrayDoubleClick: m_dlg->OnTrayDoubleClick(); break;
    case Leave::BossKey: m_dlg->WindowState().ToggleHidden(); break;
    case Leave::AnotherTab: m_dlg->Tabs().OpenGame(""); break;
    case Leave::MessageBox: m_dlg->OpenUrlIfLoggedIn("http://pay.example/"); break;
    // The page can send no exit of its own here, so the window has to come back without its help.
    case Leave::ProcessDies: webkit_web_view_terminate_web_process(Game()); break;
  }
  EXPECT_TRUE(RunUntil([&] { return !m_dlg->WindowState().IsPageFullScreen(); }));
  if (c.leave == Leave::BossKey) {
    EXPECT_TRUE(m_dlg->WindowState().IsHidden());
    // The boss key leaves the window hidden, so it is pressed again to bring the window back
    // before its place and chrome are compared.
    m_dlg->WindowState().ToggleHidden();
  }
  // Brings the game's tab to the front again, which AnotherTab needs before its page and toolbar
  // can be checked.
  m_dlg->Tabs().OpenGame(m_server.Url("/game"));
  EXPECT_TRUE(Shows(c.window, c.bars, true, c.page));
  EXPECT_EQ(FullScreenLabel(), c.label);
  // The process that held the page's own full-screen state was ended, so there is nothing left to
  // ask.
  if (c.leave == Leave::ProcessDies) return;
  EXPECT_TRUE(RunUntil([&] { return GameFullScreenElement() == "none"; })) << "the page still thinks it is";
}

// The end depends on the way out as well as the start: from maximised, F11 gives back kWorkArea,
// but the tray's restore goes on to kFirst. The names become part of the test names, so they must
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, PageFullScreenLeaveTest,
    testing::Values(
        LeaveCase{"ThePageItself", Before::Normal, Leave::PageExits, kFirst, true, kPageInFirst, "全屏"},
        LeaveCase{"F11", Before::Normal, Leave::F11, kFirst, true, kPageInFirst, "全屏"},
        LeaveCase{"FromMaximisedByF11", Before::Maximised, Leave::F11, kWorkArea, true, kPageInWorkArea, "全屏"},
        // The toolbar's full screen comes back, toolbar and label included.
        LeaveCase{"FromTheToolbarsFullScreen", Before::ToolbarFullScreen, Leave::PageExits, kWorkArea, false,
                  kPageUnderToolbar, "退出全屏"},
        LeaveCase{"FromTheToolbarsFullScreenByF11", Before::ToolbarFullScreen, Leave::F11, kWorkArea, false,
                  kPageUnderToolbar, "退出全屏"},
        LeaveCase{"TheTraysRestore", Before::Maximised, Leave::TrayRestore, kFirst, true, kPageInFirst, "全屏"},
        LeaveCase{"TheTraysDoubleClick", Before::ToolbarFullScreen, Leave::TrayDoubleClick, kFirst, true,
                  kPageInFirst, "全屏"},
        LeaveCase{"TheBossKeyAndBack", Before::Normal, Leave::BossKey, kFirst, true, kPageInFirst, "全屏"},
        LeaveCase{"AnotherTabAndBack", Before::Normal, Leave::AnotherTab, kFirst, true, kPageInFirst, "全屏"},
        LeaveCase{"AMessageBox", Before::Normal, Leave::MessageBox, kFirst, true, kPageInFirst, "全屏"},
        LeaveCase{"ThePagesProcessDying", Before::Maximised, Leave::ProcessDies, kWorkArea, true, kPageInWorkArea,
                  "全屏"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageFullScreenTest, APageNotShownCannotTakeTheScreen) {
  m_dlg->Tabs().OpenGame("");
  // The catch takes up the expected refusal, so that it does not become an unhandled rejection in
  // the page.
  RunScript(Game(), "document.getElementById('stage').requestFullscreen().catch(() => {}); 0");
  // There is no event to wait for when nothing should happen, so a fixed time is given in which a
  // wrong entry could show.
  RunFor(500);
  EXPECT_FALSE(m_dlg->WindowState().IsPageFullScreen());
  EXPECT_EQ(GameFullScreenElement(), "none");
  EXPECT_EQ(WindowRect(m_dlg->GetWindow()), kFirst);
}

TEST_F(PageFullScreenTest, ClosingTheGameInItsFullScreenGivesTheWindowBack) {
  ASSERT_TRUE(EnterFromThePage());
  // The page is closed without leaving its full screen first, so the closing itself has to end
  // that state.
  m_dlg->Tabs().CloseGame(m_server.Url("/game"));
  EXPECT_TRUE(RunUntil([&] { return !m_dlg->WindowState().IsPageFullScreen(); }));
  EXPECT_EQ(m_dlg->Tabs().Model().Count(), 1);
  EXPECT_TRUE(RunUntil([&] { return WindowRect(m_dlg->GetWindow()) == kFirst; })) << WindowRect(m_dlg->GetWindow());
  EXPECT_TRUE(gtk_widget_get_visible(m_dlg->CaptionBar().GetWidget()));
  // The tab leaves the model at once, but the page's closing may take longer; the test waits for
  // it to finish before the fixture is torn down.
  EXPECT_TRUE(RunUntil([&] { return m_dlg->Tabs().Closing() == 0; }));
}

}  // namespace
