/*
 * Checks the geometry of the real main window: its first rectangle, the bars and page area inside
 * it, and how full screen and maximising change them and are undone. Every test starts with the
 * window already built on a small portal page. Sizes are read back from GTK, and because the
 * window manager applies them later, the tests run the main loop before they compare.
 */
#include <gtest/gtest.h>

#include "MainLoop.h"
#include "MainWindowFixture.h"
#include "Screen.h"
#include "TestServer.h"
#include "WebBrowserDlg.h"
#include "WebContext.h"
#include "WindowPlacement.h"

namespace {

CRect WindowRect(GtkWindow* window) {
  CRect r;
  gtk_window_get_position(window, &r.x, &r.y);
  gtk_window_get_size(window, &r.width, &r.height);
  return r;
}

CRect Allocation(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return CRect{a.x, a.y, a.width, a.height};
}

class MainWindowTest : public CMainWindowFixture {
 protected:
  void SetUp() override { OpenMainWindow("<title>Portal</title><p>portal</p>"); }

  // Polls, because a move or resize is only a request to the window manager. False means the
  // rectangle did not match while RunUntil was waiting.
  bool WaitForWindowRect(const CRect& expected) {
    return RunUntil([&] { return WindowRect(m_dlg->GetWindow()) == expected; });
  }
};

TEST_F(MainWindowTest, StartsWithTheHomeTabShowingThePortal) {
  EXPECT_EQ(m_dlg->Tabs().Model().Keys(), std::vector<std::string>{""});
  ASSERT_EQ(static_cast<size_t>(m_dlg->Tabs().Model().Count()), 1u);
  ASSERT_EQ(m_dlg->CaptionBar().TabButtons().size(), 1u);
  EXPECT_EQ(m_dlg->CaptionBar().TabButtons()[0]->Id(), 2000);
  EXPECT_EQ(m_dlg->CaptionBar().CloseButtonOf(0), nullptr);
  EXPECT_EQ(m_dlg->Tabs().Model().GetCurrentTab(), 0);
  EXPECT_TRUE(gtk_widget_get_visible(m_dlg->Tabs().PageWindow(0)));
  EXPECT_STREQ(gtk_window_get_title(m_dlg->GetWindow()), "Orvane");
  EXPECT_FALSE(gtk_window_get_decorated(m_dlg->GetWindow()));

  // The home page loads its address by itself; its tab shows the title.
  ASSERT_TRUE(RunUntil([&] { return m_dlg->CaptionBar().TabButtons()[0]->Text() == "Portal"; }))
      << "tab text: " << m_dlg->CaptionBar().TabButtons()[0]->Text();
  EXPECT_EQ(m_server.RequestCount("/portal"), 1);
}

// The test session's screen: 1366 × 768 with a 24-pixel tray panel at the
// bottom. The window is centred across and as tall as the work area.
constexpr CRect kFirst{169, 0, 1028, 744};

TEST_F(MainWindowTest, LaysOutTheBarsAndThePageArea) {
  // kFirst follows from the screen: (1366 - 1028) / 2 = 169 across, and 768 - 24 = 744 high.
  ASSERT_TRUE(WaitForWindowRect(kFirst)) << WindowRect(m_dlg->GetWindow());
  // Inside the 2-pixel border.
  ASSERT_TRUE(RunUntil([&] { return Allocation(m_dlg->Tabs().PageWindow(0)).height == 644; }));
  // The three stack without gaps: 2 + 60 = 62, 62 + 644 = 706, and 706 + 36 = 742, which leaves
  // the lower 2-pixel border of the 744-pixel window.
  EXPECT_EQ(Allocation(m_dlg->CaptionBar().GetWidget()), (CRect{2, 2, 1024, 60}));
  EXPECT_EQ(Allocation(m_dlg->Tabs().PageWindow(0)), (CRect{2, 62, 1024, 644}));
  EXPECT_EQ(Allocation(m_dlg->BottomBar().GetWidget()), (CRect{2, 706, 1024, 36}));
}

TEST_F(MainWindowTest, FullScreenTakesTheWorkAreaAndGivesTheRectangleBack) {
  const CRect first = kFirst;
  ASSERT_TRUE(WaitForWindowRect(first)) << WindowRect(m_dlg->GetWindow());
  const CRect work = Screen::PrimaryWorkArea();

  m_dlg->ToggleFullScreen();
  EXPECT_EQ(m_dlg->IsFullScreen(), 1);
  EXPECT_TRUE(m_dlg->WindowState().IsMaximised());
  ASSERT_TRUE(WaitForWindowRect(work)) << WindowRect(m_dlg->GetWindow()) << " work area " << work;
  EXPECT_FALSE(gtk_widget_get_visible(m_dlg->CaptionBar().GetWidget()));
  ASSERT_TRUE(
      RunUntil([&] { return Allocation(m_dlg->Tabs().PageWindow(0)) == CRect{2, 2, work.width - 4, work.height - 4}; }))
      << Allocation(m_dlg->Tabs().PageWindow(0));

  // A resize in full screen keeps the bars hidden and the page over all.
  WindowPlacement::Set(m_dlg->GetWindow(), CRect{work.x, work.y, work.width - 100, work.height - 50});
  // The window lost 100 by 50 and the borders take 4 each way, so a 1366 by 744 work area gives a
  // page of 1262 by 690.
  ASSERT_TRUE(RunUntil(
      [&] { return Allocation(m_dlg->Tabs().PageWindow(0)) == CRect{2, 2, work.width - 104, work.height - 54}; }))
      << Allocation(m_dlg->Tabs().PageWindow(0));
  EXPECT_FALSE(gtk_widget_get_visible(m_dlg->CaptionBar().GetWidget()));

  m_dlg->ToggleFullScreen();
  EXPECT_EQ(m_dlg->IsFullScreen(), 0);
  EXPECT_FALSE(m_dlg->WindowState().IsMaximised());
  // What comes back is the rectangle from before full screen, not the smaller one set in between.
  ASSERT_TRUE(WaitForWindowRect(first)) << WindowRect(m_dlg->GetWindow());
  EXPECT_TRUE(gtk_widget_get_visible(m_dlg->CaptionBar().GetWidget()));
  EXPECT_TRUE(RunUntil([&] { return Allocation(m_dlg->Tabs().PageWindow(0)) == CRect{2, 62, 1024, 644}; }))
      << Allocation(m_dlg->Tabs().PageWindow(0));
}

TEST_F(MainWindowTest, LeavingFullScreenKeepsAMaximisedWindowMaximised) {
  const CRect work = Screen::PrimaryWorkArea();
  m_dlg->WindowState().Maximise();
  ASSERT_TRUE(WaitForWindowRect(work));

  m_dlg->ToggleFullScreen();
  m_dlg->ToggleFullScreen();
  EXPECT_TRUE(m_dlg->WindowState().IsMaximised());
  // The rectangle should not change here, so waiting for it to match could succeed at once.
  // Running on for a while lets a late resize arrive and be caught by the comparison.
  RunFor(300);
  EXPECT_EQ(WindowRect(m_dlg->GetWindow()), work);
  EXPECT_TRUE(gtk_widget_get_visible(m_dlg->CaptionBar().GetWidget()));
}

}  // namespace
