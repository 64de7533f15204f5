// The tab controller on its own, with real pages from the test's server:
// opening, switching, closing and the limit, and which page window shows
// after each step.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GameTabs.h"
#include "MainLoop.h"
#include "MessageBoxAnswerer.h"
#include "NotificationService.h"
#include "PageFixture.h"
#include "SoundOutput.h"
#include "ToolbarDelegate.h"
#include "ToolbarDialog.h"

namespace {

// The window's side of a game's toolbar: nothing to do here.
class CQuietWindow : public IToolbarDelegate {
 public:
  void ToggleFullScreen() override {}
  bool IsFullScreen() const override { return false; }
  void ReloadCurrentPage() override {}
  void ClearCache() override {}
  void ClearCookies() override {}
  void OpenUrlIfLoggedIn(const std::string&) override {}
};

class GameTabsTest : public CPageFixture {
 protected:
  void SetUp() override {
    CPageFixture::SetUp();
    m_server.AddPage("/portal", "<title>Portal</title>");
    for (int game = 1; game <= 6; ++game) {
      m_server.AddPage("/g" + std::to_string(game), "<title>Game " + std::to_string(game) + "</title>");
    }
    m_tabs = std::make_unique<CGameTabs>(
        *m_context, m_host, GTK_WINDOW(m_window.get()),
        CGameTabs::CDelegates{[this] {
                                return std::make_unique<CToolbarDialog>("http://pay.example/", "http://help.example/",
                                                                        m_sound, m_quiet);
                              },
                              [this] { ++m_changes; },
                              [this](bool fullScreen) {
                                m_fullScreenReports.push_back(fullScreen);
                                return true;
                              },
                              [this] { ++m_programShown; }});
    m_tabs->OpenHome(m_server.Url("/portal"), m_area, CRect{0, 0, 800, 600});
    gtk_widget_show(m_window.get());
  }
  void TearDown() override {
    m_tabs.reset();
    CPageFixture::TearDown();
  }

  std::string Key(int game) const { return m_server.Url("/g" + std::to_string(game)); }
  // The indices of the page windows that are visible.
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (int i = 0; i < m_tabs->Model().Count(); ++i) {
      if (gtk_widget_get_visible(m_tabs->PageWindow(i))) shown.push_back(i);
    }
    return shown;
  }
  std::string Text(int i) const { return m_tabs->Model().At(i).text; }

  CSoundOutput m_sound;
  CQuietWindow m_quiet;
  int m_changes = 0;
  int m_programShown = 0;
  std::vector<bool> m_fullScreenReports;
  std::unique_ptr<CGameTabs> m_tabs;
};

TEST_F(GameTabsTest, OnlyTheCurrentPagesWindowShowsThroughOpeningSwitchingAndClosing) {
  EXPECT_EQ(Shown(), std::vector<int>{0});
  EXPECT_TRUE(RunUntil([&] { return Text(0) == "Portal"; }));

  m_tabs->OpenGame(Key(1));
  m_tabs->OpenGame(Key(2));
  EXPECT_EQ(m_tabs->Model().GetCurrentTab(), 2);
  EXPECT_EQ(Shown(), std::vector<int>{2});
  EXPECT_EQ(m_tabs->ToolbarAt(0), nullptr) << "the home page has no toolbar";
  EXPECT_NE(m_tabs->ToolbarAt(2), nullptr);
  EXPECT_TRUE(RunUntil([&] { return Text(1) == "Game 1" && Text(2) == "Game 2"; }));

  // A tab click, and a page's script asking for an open game, switch.
  m_tabs->OnTabClicked("");
  EXPECT_EQ(Shown(), std::vector<int>{0});
  m_tabs->OpenGame(Key(1));
  EXPECT_EQ(Shown(), std::vector<int>{1});
  // The current one again: nothing at all.
  const int changes = m_changes;
  m_tabs->OpenGame(Key(1));
  EXPECT_EQ(m_changes, changes);
  EXPECT_EQ(Shown(), std::vector<int>{1});

  // Closing another game keeps the current page shown, one index lower.
  m_tabs->OpenGame(Key(2));
  m_tabs->CloseGame(Key(1));
  EXPECT_EQ(m_tabs->Model().Keys(), (std::vector<std::string>{"", Key(2)}));
  EXPECT_EQ(Shown(), std::vector<int>{1});
  // Closing the current one shows the one to its left.
  m_tabs->CloseGame(Key(2));
  EXPECT_EQ(m_tabs->Model().Keys(), std::vector<std::string>{""});
  EXPECT_EQ(Shown(), std::vector<int>{0});
  m_tabs->CloseGame(Key(2));  // Closed already: nothing.
  EXPECT_EQ(Shown(), std::vector<int>{0});
}

TEST_F(GameTabsTest, TheCurrentPageGetsTheKeys) {
  ShowAndFocus();
  m_tabs->OpenGame(Key(1));
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_window.get()));
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(gtk_widget_is_ancestor(focus, m_tabs->PageWindow(1)));
  m_tabs->OnTabClicked("");
  focus = gtk_window_get_focus(GTK_WINDOW(m_window.get()));
  EXPECT_TRUE(focus == m_tabs->PageWindow(0) || gtk_widget_is_ancestor(focus, m_tabs->PageWindow(0)));
}

TEST_F(GameTabsTest, AtTheLimitABoxSaysSoOnceAndNothingChanges) {
  for (int game = 1; game <= 4; ++game) m_tabs->OpenGame(Key(game));
  ASSERT_EQ(m_tabs->Model().Count(), 5);
  CMessageBoxAnswerer answerer({GTK_RESPONSE_OK});
  // Asked again and again while the box is up: one box.
  m_tabs->OpenGame(Key(5));
  m_tabs->OpenGame(Key(6));
  m_tabs->OpenGame(Key(5));
  ASSERT_TRUE(RunUntil([&] { return answerer.Boxes().size() == 1; }));
  RunFor(300);
  ASSERT_EQ(answerer.Boxes().size(), 1u);
  EXPECT_EQ(answerer.Boxes()[0].text, "亲，您打开的游戏太多了，最多只能5!");
  EXPECT_EQ(answerer.Boxes()[0].icon, "dialog-error");
  EXPECT_EQ(m_tabs->Model().Count(), 5);
  EXPECT_EQ(Shown(), std::vector<int>{4});
  // An open game still switches at the limit.
  m_tabs->OpenGame(Key(2));
  EXPECT_EQ(Shown(), std::vector<int>{2});
}

TEST_F(GameTabsTest, TheCloseButtonAsksAndOnlyYesCloses) {
  m_tabs->OpenGame(Key(1));
  {
    CMessageBoxAnswerer answerer({GTK_RESPONSE_NO});
    m_tabs->OnTabCloseClicked(Key(1));
    ASSERT_TRUE(RunUntil([&] { return answerer.Boxes().size() == 1; }));
    EXPECT_EQ(answerer.Boxes()[0].text, "您是否确定退出当前页吗？");
    EXPECT_EQ(answerer.Boxes()[0].buttons, (std::vector<std::string>{"是", "否"}));
    RunFor(100);
  }
  EXPECT_EQ(m_tabs->Model().Count(), 2);
  EXPECT_EQ(Shown(), std::vector<int>{1});
  CMessageBoxAnswerer answerer({GTK_RESPONSE_YES});
  m_tabs->OnTabCloseClicked(Key(1));
  ASSERT_TRUE(RunUntil([&] { return m_tabs->Model().Count() == 1; }));
  EXPECT_EQ(Shown(), std::vector<int>{0});
}

TEST_F(GameTabsTest, TabsThatGoWithAQuestionUpTakeTheQuestionWithThem) {
  m_tabs->OpenGame(Key(1));
  m_tabs->OnTabCloseClicked(Key(1));
  ASSERT_TRUE(RunUntil([] {
    GList* toplevels = gtk_window_list_toplevels();
    bool up = false;
    for (GList* l = toplevels; l; l = l->next) up |= GTK_IS_MESSAGE_DIALOG(l->data);
    g_list_free(toplevels);
    return up;
  }));
  m_tabs.reset();
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) EXPECT_FALSE(GTK_IS_MESSAGE_DIALOG(l->data));
  g_list_free(toplevels);
}

// A game's alert holds only its own tab: the other tabs switch and run,
// the game's tab comes back with its box and gives it the keys, and
// closing the tab takes the box and the page with it.
TEST_F(GameTabsTest, AGamesBoxHoldsOnlyItsTabAndGoesWithIt) {
  m_server.AddPage("/nagging", "<title>Nagging</title><script>"
                               "onclick = () => { for (;;) alert('别走！'); };</script>");
  ShowAndFocus();
  ASSERT_TRUE(RunUntil([&] { return Text(0) == "Portal"; }));
  m_tabs->OpenGame(m_server.Url("/nagging"));
  ASSERT_TRUE(RunUntil([&] { return Text(1) == "Nagging"; }));
  GtkWidget* game = m_tabs->PageWindow(1);
  auto* gameView = WEBKIT_WEB_VIEW(FindDescendant(game, WEBKIT_TYPE_WEB_VIEW));
  RunScript(gameView, "setTimeout(() => document.body.click(), 0); 0");
  ASSERT_TRUE(RunUntil([&] { return ShownPageBox(game).has_value(); }));

  m_tabs->OnTabClicked("");
  EXPECT_EQ(Shown(), std::vector<int>{0});
  auto* home = WEBKIT_WEB_VIEW(FindDescendant(m_tabs->PageWindow(0), WEBKIT_TYPE_WEB_VIEW));
  EXPECT_EQ(RunScript(home, "document.title"), "Portal");
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_window.get()));
  EXPECT_TRUE(focus && gtk_widget_is_ancestor(focus, m_tabs->PageWindow(0)));

  m_tabs->OpenGame(m_server.Url("/nagging"));
  EXPECT_EQ(Shown(), std::vector<int>{1});
  ASSERT_TRUE(ShownPageBox(game).has_value());
  EXPECT_EQ(ShownPageBox(game)->message, "别走！");
  focus = gtk_window_get_focus(GTK_WINDOW(m_window.get()));
  EXPECT_TRUE(focus && GTK_IS_BUTTON(focus) && gtk_widget_is_ancestor(focus, game)) << "the box has the keys";

  m_tabs->CloseGame(m_server.Url("/nagging"));
  EXPECT_EQ(m_tabs->Model().Count(), 1);
  EXPECT_TRUE(RunUntil([&] { return m_tabs->Closing() == 0; }, 5000)) << "the page did not go";
  EXPECT_EQ(Shown(), std::vector<int>{0});
}

struct LeaveCase {
  const char* name;
  const char* script;       // The game's handlers.
  bool saves;               // Whether its unload handler gets to save.
  friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

class GameTabsLeaveTest : public GameTabsTest, public testing::WithParamInterface<LeaveCase> {};

// A closed game is let go as a browser lets a page go: its handlers run and
// may save; a prompt it asks for is answered "leave" without a second
// question (the program's own stood for it); one that never lets go is
// closed after the bound all the same.
TEST_P(GameTabsLeaveTest, AClosedGameRunsItsHandlersAndGoesWithinTheBound) {
  m_server.AddPage("/leaving", std::string("<title>Leaving</title><script>") + GetParam().script + "</script>");
  m_tabs->OpenGame(m_server.Url("/leaving"));
  ASSERT_TRUE(RunUntil([&] { return Text(1) == "Leaving"; }));
  CMessageBoxAnswerer answerer({GTK_RESPONSE_OK});
  m_tabs->CloseGame(m_server.Url("/leaving"));
  EXPECT_EQ(m_tabs->Model().Count(), 1) << "the tab goes at once";
  EXPECT_EQ(Shown(), std::vector<int>{0});
  EXPECT_TRUE(RunUntil([&] { return m_tabs->Closing() == 0; }, 5000)) << "the page did not go";
  if (GetParam().saves) {
    EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/saved") == 1; })) << "the game did not save";
  }
  EXPECT_TRUE(answerer.Boxes().empty()) << "a second question";
}

INSTANTIATE_TEST_SUITE_P(
    Games, GameTabsLeaveTest,
    testing::Values(
        LeaveCase{"SavesOnUnload", "addEventListener('unload', () => navigator.sendBeacon('/saved', 'x'));", true},
        LeaveCase{"SavesOnPageHide", "addEventListener('pagehide', () => navigator.sendBeacon('/saved', 'x'));", true},
        LeaveCase{"AsksBeforeLeaving",
                  "addEventListener('beforeunload', e => { e.preventDefault(); e.returnValue = 'sure?'; });"
                  "addEventListener('unload', () => navigator.sendBeacon('/saved', 'x'));",
                  true},
        LeaveCase{"NeverLetsGo", "addEventListener('beforeunload', () => { for (;;) {} });", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A click on a game's notification brings the program up with that game's
// tab shown.
TEST_F(GameTabsTest, ANotificationsClickShowsItsGamesTab) {
  CNotificationService service;
  ASSERT_TRUE(RunUntil([&] { return service.Owned(); }));
  m_tabs->OpenGame(Key(1));
  m_tabs->OpenGame(Key(2));
  ASSERT_TRUE(RunUntil([&] { return Text(1) == "Game 1"; }));
  WebKitWebView* game = m_tabs->Model().At(1).page->GetWebView();
  {
    CMessageBoxAnswerer answerer({GTK_RESPONSE_YES});
    RunScript(game, "Notification.requestPermission().then(() => new Notification('Your turn')); 0");
    ASSERT_TRUE(RunUntil([&] { return service.Shown().size() == 1; })) << "nothing reached the desktop";
  }
  EXPECT_EQ(m_tabs->Model().GetCurrentTab(), 2);
  EXPECT_EQ(m_programShown, 0);

  service.Click(service.Shown()[0].id);
  EXPECT_TRUE(RunUntil([&] { return m_tabs->Model().GetCurrentTab() == 1; })) << "the game's tab was not shown";
  EXPECT_EQ(Shown(), std::vector<int>{1});
  EXPECT_EQ(m_programShown, 1);
}

}  // namespace
