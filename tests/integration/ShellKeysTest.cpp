// The keys the program takes before the page, pressed as a hand presses
// them into the focused window: zoom, tab switching and closing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainLoop.h"
#include "MainWindowFixture.h"
#include "MessageBoxAnswerer.h"
#include "PageFixture.h"
#include "WebBrowserDlg.h"

namespace {

class ShellKeysTest : public CMainWindowFixture {
 protected:
  void SetUp() override {
    for (const char* game : {"/g1", "/g2"}) {
      m_server.AddPage(game, std::string("<title>") + (game + 1) +
                                 "</title><script>onkeydown = e => fetch('/key-' + e.key);</script>");
    }
    Start();
  }
  void Start() {
    OpenMainWindow();
    gtk_window_present(m_dlg->GetWindow());
    ASSERT_TRUE(RunUntil([&] { return gtk_window_is_active(m_dlg->GetWindow()); }));
  }
  void Restart() {
    m_dlg.reset();
    m_context.reset();
    Start();
  }
  // Opens a game and waits until it takes keys.
  void OpenGame(const std::string& path) {
    m_dlg->Tabs().OpenGame(m_server.Url(path));
    const int index = m_dlg->Tabs().Model().Find(m_server.Url(path));
    ASSERT_TRUE(RunUntil([&] { return TabText(index) == path.substr(1); }));
  }
  static void Press(const std::string& keys) { XdoTool({"key", "--clearmodifiers", keys}); }
  int Current() const { return m_dlg->Tabs().Model().GetCurrentTab(); }
  int Zoom() const { return m_dlg->Tabs().CurrentPage()->ZoomLevel(); }
};

TEST_F(ShellKeysTest, CtrlWithPlusMinusAndZeroZoomThePageShownAndItsSiteKeepsIt) {
  OpenGame("/g1");
  Press("ctrl+plus");
  EXPECT_TRUE(RunUntil([&] { return Zoom() == 110; })) << Zoom();
  Press("ctrl+equal");
  EXPECT_TRUE(RunUntil([&] { return Zoom() == 125; })) << Zoom();
  Press("ctrl+minus");
  EXPECT_TRUE(RunUntil([&] { return Zoom() == 110; })) << Zoom();
  Press("ctrl+0");
  EXPECT_TRUE(RunUntil([&] { return Zoom() == 100; })) << Zoom();
  Press("ctrl+plus");
  Press("ctrl+plus");
  ASSERT_TRUE(RunUntil([&] { return Zoom() == 125; })) << Zoom();
  // The page never saw them.
  RunFor(300);
  EXPECT_EQ(m_server.RequestCount("/key-+") + m_server.RequestCount("/key-=") + m_server.RequestCount("/key--") +
                m_server.RequestCount("/key-0"),
            0);

  // The site's zoom comes back after a restart; the home page's own site
  // stays at its own.
  Restart();
  OpenGame("/g2");
  EXPECT_TRUE(RunUntil([&] { return Zoom() == 125; })) << "the same site: " << Zoom();
  m_dlg->Tabs().OpenGame("");
  // Once its document is there (a loaded machine may still be loading it).
  EXPECT_TRUE(RunUntil([&] { return Zoom() == 125; })) << "the portal is served by the same site here";
  CTestServer elsewhere;
  elsewhere.AddPage("/g3", "<title>g3</title>");
  m_dlg->Tabs().OpenGame(elsewhere.Url("/g3"));
  ASSERT_TRUE(RunUntil([&] { return TabText(2) == "g3"; }));
  EXPECT_EQ(Zoom(), 100) << "another site";
}

TEST_F(ShellKeysTest, CtrlTabAndCtrlNumbersSwitchTabsAndOtherKeysReachThePage) {
  OpenGame("/g1");
  OpenGame("/g2");
  ASSERT_EQ(Current(), 2);
  Press("ctrl+Tab");
  EXPECT_TRUE(RunUntil([&] { return Current() == 0; })) << "round the strip";
  Press("ctrl+Tab");
  EXPECT_TRUE(RunUntil([&] { return Current() == 1; }));
  Press("ctrl+shift+Tab");
  EXPECT_TRUE(RunUntil([&] { return Current() == 0; }));
  Press("ctrl+3");
  EXPECT_TRUE(RunUntil([&] { return Current() == 2; }));
  Press("ctrl+5");  // No fifth tab: nothing.
  Press("ctrl+2");
  EXPECT_TRUE(RunUntil([&] { return Current() == 1; }));
  // A key of the page's own reaches the page shown.
  Press("a");
  EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/key-a") == 1; }));
  EXPECT_EQ(m_server.RequestCount("/key-Tab"), 0);
}

TEST_F(ShellKeysTest, CtrlWAsksToCloseTheGameShownAndLeavesTheHomePage) {
  OpenGame("/g1");
  CMessageBoxAnswerer answerer({GTK_RESPONSE_YES});
  Press("ctrl+w");
  ASSERT_TRUE(RunUntil([&] { return m_dlg->Tabs().Model().Count() == 1; }));
  ASSERT_EQ(answerer.Boxes().size(), 1u);
  EXPECT_EQ(answerer.Boxes()[0].text, "您是否确定退出当前页吗？");
  gtk_window_present(m_dlg->GetWindow());
  ASSERT_TRUE(RunUntil([&] { return gtk_window_is_active(m_dlg->GetWindow()); }));
  Press("ctrl+w");
  RunFor(500);
  EXPECT_EQ(answerer.Boxes().size(), 1u) << "the home page cannot be closed";
}

}  // namespace
