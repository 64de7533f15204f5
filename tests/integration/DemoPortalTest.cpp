// The demo portal built into the program, in the real main window: its login
// outlives a reload, and its games alone reach the limit of open games.

#include <gtest/gtest.h>

#include <memory>

#include "MainLoop.h"
#include "MessageBoxAnswerer.h"
#include "PageFixture.h"
#include "StartOptions.h"
#include "WebBrowserDlg.h"
#include "WebContext.h"

namespace {

// Plays a user of the portal by running scripts in its page: they click its buttons, and the tests
// then watch the native side, in the dialog's session, tabs and message boxes, and the page's
// greeting. Clicks take effect later, so the tests poll with RunUntil before they check. SetUp
// waits for the portal's title, without which the scripts could run in a page not yet there.
class DemoPortalTest : public testing::Test {
 protected:
  void SetUp() override {
    const CStartOptions options = CStartOptions::Defaults();
    m_context = std::make_unique<CWebContext>(options.EffectiveTrustedOrigins(), ORVANE_TEST_WEBEXT_DIR);
    m_dlg = std::make_unique<CWebBrowserDlg>(nullptr, *m_context, options);
    ASSERT_TRUE(m_dlg->OnInitDialog());
    ASSERT_TRUE(RunUntil([&] { return TabText(0) == "Orvane 游戏大厅"; })) << TabText(0);
  }
  void TearDown() override {
    // The dialog was built on a reference to the context, so it goes first.
    m_dlg.reset();
    m_context.reset();
  }

  std::string TabText(size_t i) const {
    const auto& tabs = m_dlg->CaptionBar().TabButtons();
    // An index past the end gets a text of its own, so that tests can poll a tab before it exists.
    return i < tabs.size() ? tabs[i]->Text() : "<no tab>";
  }
  WebKitWebView* Portal() const { return m_dlg->Tabs().Model().At(0).page->GetWebView(); }
  std::string Greeting() const { return RunScript(Portal(), "document.getElementById('greeting').textContent"); }

  // 刷新, then waits for the portal's new document to run.
  void RefreshAndWait() {
    // The tab's title is the same before and after a reload, so it can't show that one has
    // happened. This mark can: a new document starts with a fresh window object, where the
    // property is undefined.
    RunScript(Portal(), "window.beforeRefresh = true; 0");
    m_dlg->Tabs().ReloadAll();
    ASSERT_TRUE(RunUntil([&] {
      return TabText(0) == "Orvane 游戏大厅" && RunScript(Portal(), "String(window.beforeRefresh)") == "undefined";
    }));
  }

  std::unique_ptr<CWebContext> m_context;
  std::unique_ptr<CWebBrowserDlg> m_dlg;
};

TEST_F(DemoPortalTest, ItsLoginOutlivesAReloadAndItsLogoutToo) {
  EXPECT_EQ(Greeting(), "您还没有登录。");
  RunScript(Portal(), "document.getElementById('login').click(); 0");
  ASSERT_TRUE(RunUntil([&] { return m_dlg->Session().UserId() == std::optional<std::string>("demo-1001"); }));
  EXPECT_EQ(Greeting(), "欢迎您，演示玩家！");

  RefreshAndWait();
  EXPECT_EQ(Greeting(), "欢迎您，演示玩家！");
  EXPECT_EQ(RunScript(Portal(), "String(document.getElementById('login').hidden)"), "true");
  EXPECT_EQ(m_dlg->Session().UserId(), std::optional<std::string>("demo-1001"));

  RunScript(Portal(), "document.getElementById('logout').click(); 0");
  // No id and an empty one both count as logged out.
  ASSERT_TRUE(RunUntil([&] { return !m_dlg->Session().UserId() || m_dlg->Session().UserId()->empty(); }));
  RefreshAndWait();
  EXPECT_EQ(Greeting(), "您还没有登录。");
  EXPECT_TRUE(!m_dlg->Session().UserId() || m_dlg->Session().UserId()->empty());
}

TEST_F(DemoPortalTest, ItsGamesAloneReachTheLimitOfOpenGames) {
  const std::string count = RunScript(Portal(), "String(document.querySelectorAll('.game .play').length)");
  ASSERT_EQ(count, "5");
  const char* titles[] = {"贪吃蛇", "打砖块", "躲避陨石", "数字合并"};
  for (int game = 0; game < 4; ++game) {
    RunScript(Portal(), "document.querySelectorAll('.game .play')[" + std::to_string(game) + "].click(); 0");
    ASSERT_TRUE(RunUntil([&] { return TabText(game + 1) == titles[game]; })) << game << ": " << TabText(game + 1);
  }

  CMessageBoxAnswerer answerer({GTK_RESPONSE_OK});
  RunScript(Portal(), "document.querySelectorAll('.game .play')[4].click(); 0");
  ASSERT_TRUE(RunUntil([&] { return !answerer.Boxes().empty(); }));
  EXPECT_EQ(answerer.Boxes()[0].text, "亲，您打开的游戏太多了，最多只能5!");
  // The portal's tab counts towards the limit: 1 + 4 games = 5, and the refused fifth game has
  // added none.
  EXPECT_EQ(m_dlg->CaptionBar().TabButtons().size(), 5u);

  // The fifth game plays once another is closed.
  m_dlg->Tabs().CloseGame(m_dlg->Tabs().Model().Keys()[1]);
  RunScript(Portal(), "document.querySelectorAll('.game .play')[4].click(); 0");
  // Closing one of the 5 tabs left 4, at 0 to 3, so the new game's tab is at index 4.
  EXPECT_TRUE(RunUntil([&] { return TabText(4) == "打地鼠"; })) << TabText(4);
}

}  // namespace
