// Open games in the real main window: real pages from a local server, the
// portal asking through window.external, tabs, switching and closing.

#include <gtest/gtest.h>

#include <optional>

#include "AboutDialog.h"
#include "MainLoop.h"
#include "MainWindowFixture.h"
#include "MessageBoxAnswerer.h"
#include "PageFixture.h"
#include "Screen.h"
#include "SoundOutput.h"
#include "ToolbarDialog.h"
#include "WebBrowserDlg.h"
#include "WindowPlacement.h"

namespace {

// Once a message box is up, opens another game while it shows, then starts
// answering the boxes with OK.
class CAskAgainWhileABoxIsUp {
 public:
  // The timer is handed this object's address and runs only from the main loop, so nothing happens
  // until the test starts waiting. m_source is the last member, so the others are already built
  // when the timer is added.
  CAskAgainWhileABoxIsUp(CWebBrowserDlg& dlg, std::string key)
      : m_dlg(dlg), m_key(std::move(key)), m_source(g_timeout_add(5, Poll, this)) {}
  // Poll sets m_source to 0 when it ends the timer itself. A source that is still pending must be
  // removed here, or it would fire on a destroyed object.
  ~CAskAgainWhileABoxIsUp() {
    if (m_source) g_source_remove(m_source);
  }
  // A copy would leave the timer pointing at the original and have two destructors remove the same
  // source.
  CAskAgainWhileABoxIsUp(const CAskAgainWhileABoxIsUp&) = delete;
  CAskAgainWhileABoxIsUp& operator=(const CAskAgainWhileABoxIsUp&) = delete;

  // Null until a box was seen.
  const CMessageBoxAnswerer* Answerer() const { return m_answerer ? &*m_answerer : nullptr; }

 private:
  // Does its work once, on the first tick that finds a box on the screen. The answerer is put in
  // place before OpenGame is called, so a wrongly opened second box would be recorded too.
  static gboolean Poll(gpointer data) {
    auto* self = static_cast<CAskAgainWhileABoxIsUp*>(data);
    if (!AMessageBoxIsUp()) return G_SOURCE_CONTINUE;
    self->m_source = 0;
    self->m_answerer.emplace(std::vector<GtkResponseType>{GTK_RESPONSE_OK});
    self->m_dlg.Tabs().OpenGame(self->m_key);
    return G_SOURCE_REMOVE;
  }
  // Counts only mapped dialogs, since one that has been created but not yet shown is no box on the
  // screen. The list belongs to the caller and is freed, the windows in it do not.
  static bool AMessageBoxIsUp() {
    GList* toplevels = gtk_window_list_toplevels();
    bool up = false;
    for (GList* l = toplevels; l && !up; l = l->next) {
      up = GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data));
    }
    g_list_free(toplevels);
    return up;
  }

  CWebBrowserDlg& m_dlg;
  std::string m_key;
  std::optional<CMessageBoxAnswerer> m_answerer;
  guint m_source = 0;
};

// Five games and a portal whose open() asks for a game the way the real site does, through
// window.external. Tab 0 is the home page, so in tests that open the games in order, game n sits
// at index n.
class OpenGamesTest : public CMainWindowFixture {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 5; ++i) {
      m_server.AddPage("/g" + std::to_string(i), "<title>Game " + std::to_string(i) + "</title>");
    }
    // Differs from "/g1" only in case, for the test that treats the two as separate games.
    m_server.AddPage("/G1", "<title>Upper game</title>");
    OpenMainWindow("<title>Portal</title><script>"
                   "function open(path) { external.OnOpenNewGame(location.origin + path); }</script>");
    // OpenFromPortal calls a function that the portal page defines, so the page has to have
    // arrived before a test begins.
    ASSERT_TRUE(RunUntil([&] { return TabText(0) == "Portal"; }));
  }

  std::string Key(int game) const { return m_server.Url("/g" + std::to_string(game)); }
  int Current() const { return m_dlg->Tabs().Model().GetCurrentTab(); }
  // The indexes of the page windows that are shown.
  std::vector<int> Visible() const {
    std::vector<int> shown;
    for (size_t i = 0; i < static_cast<size_t>(m_dlg->Tabs().Model().Count()); ++i) {
      // Collects every shown page instead of stopping at the first, so that a page left visible
      // behind the current one shows up as an extra index.
      if (gtk_widget_get_visible(m_dlg->Tabs().PageWindow(i))) shown.push_back(static_cast<int>(i));
    }
    return shown;
  }
  // Runs in the home page, and the request goes through the page's own external object. Callers
  // wait for the tab or the box that results.
  void OpenFromPortal(int game) {
    RunScript(m_dlg->Tabs().Model().At(0).page->GetWebView(), "open('/g" + std::to_string(game) + "'); 0");
  }
  bool WaitForTabs(size_t count) {
    return RunUntil([&] { return m_dlg->CaptionBar().TabButtons().size() == count; });
  }

};

TEST_F(OpenGamesTest, ThePortalOpensFourGamesAndTheFifthHitsTheLimit) {
  for (int game = 1; game <= 4; ++game) OpenFromPortal(game);
  // Four games and the home tab make 5, which is the limit the box below names.
  ASSERT_TRUE(WaitForTabs(5));
  for (int i = 1; i <= 4; ++i) {
    ASSERT_TRUE(RunUntil([&] { return TabText(i) == "Game " + std::to_string(i); })) << i << ": " << TabText(i);
  }
  EXPECT_EQ(m_dlg->Tabs().Model().Keys(), (std::vector<std::string>{"", Key(1), Key(2), Key(3), Key(4)}));
  EXPECT_EQ(Current(), 4);
  EXPECT_EQ(Visible(), std::vector<int>{4});

  // Asked again while the limit box is up: no second box on top of it. The
  // boxes are answered only from then on, so the box is surely still up.
  CAskAgainWhileABoxIsUp askAgain(*m_dlg, "http://another.example/");
  OpenFromPortal(5);
  // Answerer() is null until the box was seen, so it is tested first; the reference taken below is
  // valid only after this wait.
  ASSERT_TRUE(RunUntil([&] { return askAgain.Answerer() && !askAgain.Answerer()->Boxes().empty(); }));
  const CMessageBoxAnswerer& answerer = *askAgain.Answerer();
  EXPECT_EQ(answerer.Boxes()[0].text, "亲，您打开的游戏太多了，最多只能5!");
  EXPECT_EQ(answerer.Boxes()[0].type, GTK_MESSAGE_ERROR);
  // Nothing is expected to happen, so there is no condition to wait for. The pause gives a late
  // tab, page request or second box the time to appear.
  RunFor(300);
  EXPECT_EQ(m_dlg->CaptionBar().TabButtons().size(), 5u);
  EXPECT_EQ(Visible(), std::vector<int>{4});
  // The refused game was not even requested from the server.
  EXPECT_EQ(m_server.RequestCount("/g5"), 0);

  // At the limit an open game still switches.
  m_dlg->Tabs().OpenGame(Key(2));
  // Tabs are home, 1, 2, 3, 4, so game 2 is index 2. The box count below also shows that switching
  // at the limit raises no new box.
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(answerer.Boxes().size(), 1u);
}

TEST_F(OpenGamesTest, AnOpenKeySwitchesKeysDifferingInCaseAreTwoGames) {
  m_dlg->Tabs().OpenGame(Key(1));
  m_dlg->Tabs().OpenGame(Key(2));
  EXPECT_EQ(Visible(), std::vector<int>{2});
  m_dlg->Tabs().OpenGame(Key(1));
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Visible(), std::vector<int>{1});
  // Home and two games: asking for game 1 again has added no tab.
  EXPECT_EQ(static_cast<size_t>(m_dlg->Tabs().Model().Count()), 3u);
  // The current game's key again: nothing at all.
  m_dlg->Tabs().OpenGame(Key(1));
  EXPECT_EQ(Current(), 1);

  m_dlg->Tabs().OpenGame(m_server.Url("/G1"));
  EXPECT_EQ(static_cast<size_t>(m_dlg->Tabs().Model().Count()), 4u);
  // A new tab goes to the end: after home, 1 and 2 the fourth has index 3.
  EXPECT_EQ(Current(), 3);
  // The empty key is the home page.
  m_dlg->Tabs().OpenGame("");
  EXPECT_EQ(Current(), 0);
  EXPECT_EQ(Visible(), std::vector<int>{0});
}

TEST_F(OpenGamesTest, ClosingTheCurrentGameShowsTheOneToItsLeftClosingAnotherKeepsTheCurrent) {
  for (int game = 1; game <= 3; ++game) m_dlg->Tabs().OpenGame(Key(game));
  // The tabs are home, 1, 2, 3 with game 3 current at index 3. Closing it moves the current tab to
  // index 2, game 2.
  m_dlg->Tabs().CloseGame(Key(3));
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(Visible(), std::vector<int>{2});
  EXPECT_EQ(m_dlg->Tabs().Model().Keys(), (std::vector<std::string>{"", Key(1), Key(2)}));

  m_dlg->Tabs().CloseGame(Key(1));
  // The index drops from 2 to 1 although the current game stays the same, because a tab to its
  // left has gone. The key below proves that it is still game 2.
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(m_dlg->Tabs().Model().Keys()[Current()], Key(2));
  EXPECT_EQ(Visible(), std::vector<int>{1});
  // A key that is not open is ignored and leaves both remaining tabs in place.
  m_dlg->Tabs().CloseGame("http://not.open/");
  EXPECT_EQ(static_cast<size_t>(m_dlg->Tabs().Model().Count()), 2u);
}

TEST_F(OpenGamesTest, TheCloseButtonAsksFirst) {
  m_dlg->Tabs().OpenGame(Key(1));
  CCaptionBar& bar = m_dlg->CaptionBar();
  const CMagicButton* close = bar.CloseButtonOf(1);
  // Three pixels inside the button's corner. The point is computed once and serves for both
  // clicks, as the first one is answered No and leaves the tab where it was.
  const CPoint onClose{close->Rect().x + 3, close->Rect().y + 3};

  // The responses are used in order: No for the first click, Yes for the second.
  CMessageBoxAnswerer answerer({GTK_RESPONSE_NO, GTK_RESPONSE_YES});
  bar.OnLButtonDown(onClose);
  bar.OnLButtonUp(onClose);
  ASSERT_TRUE(RunUntil([&] { return answerer.Boxes().size() == 1; }));
  EXPECT_EQ(answerer.Boxes()[0].text, "您是否确定退出当前页吗？");
  // A Yes/No box asked for without an icon shows the question mark.
  EXPECT_EQ(answerer.Boxes()[0].icon, "dialog-question");
  EXPECT_EQ(answerer.Boxes()[0].buttons, (std::vector<std::string>{"是", "否"}));
  // Gives a wrong close the time to happen before the tabs are counted.
  RunFor(100);
  EXPECT_EQ(static_cast<size_t>(m_dlg->Tabs().Model().Count()), 2u);

  bar.OnLButtonDown(onClose);
  bar.OnLButtonUp(onClose);
  ASSERT_TRUE(RunUntil([&] { return static_cast<size_t>(m_dlg->Tabs().Model().Count()) == 1; }));
  EXPECT_EQ(Current(), 0);
  EXPECT_EQ(Visible(), std::vector<int>{0});
}

TEST_F(OpenGamesTest, ClickingATabSwitchesToItsPage) {
  m_dlg->Tabs().OpenGame(Key(1));
  CCaptionBar& bar = m_dlg->CaptionBar();
  const CRect home = bar.TabButtons()[0]->Rect();
  // Press and release at the same point inside the tab make one click, fed straight to the bar
  // without a real pointer.
  bar.OnLButtonDown(CPoint{home.x + 20, home.y + 10});
  bar.OnLButtonUp(CPoint{home.x + 20, home.y + 10});
  ASSERT_TRUE(RunUntil([&] { return Current() == 0; }));
  EXPECT_EQ(Visible(), std::vector<int>{0});
}

TEST_F(OpenGamesTest, TabTextsShowLoadingThenTheTitle) {
  // Without the delay the page could finish between two polls and the loading text would never be
  // seen.
  m_server.SetDelay("/g1", 800);
  m_dlg->Tabs().OpenGame(Key(1));
  EXPECT_TRUE(RunUntil([&] { return TabText(1) == "加载中..."; }));
  EXPECT_TRUE(RunUntil([&] { return TabText(1) == "Game 1"; }));

  // The home tab likewise, on a reload.
  m_server.SetDelay("/portal", 800);
  // The delay on "/portal" was set only now, so the first load in SetUp was not slowed by it.
  m_dlg->Tabs().ReloadAll();
  EXPECT_TRUE(RunUntil([&] { return TabText(0) == "加载中..."; }));
  EXPECT_TRUE(RunUntil([&] { return TabText(0) == "Portal"; }));
}

TEST_F(OpenGamesTest, TheSystemMenuOpensAtTheButtonsCornerAndRefreshesEveryPage) {
  m_dlg->Tabs().OpenGame(Key(1));
  ASSERT_TRUE(RunUntil([&] { return TabText(1) == "Game 1"; }));
  gtk_window_present(m_dlg->GetWindow());
  ASSERT_TRUE(RunUntil([&] { return gtk_window_is_active(m_dlg->GetWindow()); }));
  CCaptionBar& bar = m_dlg->CaptionBar();
  // On screen as a whole (the first place is partly above the screen).
  m_dlg->WindowState().Maximise();
  // The position alone is not enough, since the bar gets its new width in a later layout. 1028 is
  // the width of the window before maximising, so a wider bar means the layout has been done.
  ASSERT_TRUE(RunUntil([&] {
    int x = -1, y = -1;
    gtk_window_get_position(m_dlg->GetWindow(), &x, &y);
    return x == 0 && y == 0 && bar.ClientRect().width > 1028;
  })) << WindowPlacement::Get(m_dlg->GetWindow()) << " bar " << bar.ClientRect();
  // Read after the wait, so that the click and the corner worked out below use the maximised
  // layout.
  const CRect button = bar.MenuButton().Rect();
  bar.OnLButtonDown(CPoint{button.x + 5, button.y + 5});
  bar.OnLButtonUp(CPoint{button.x + 5, button.y + 5});

  GtkWidget* menu = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    // This list belongs to GTK and must not be freed, unlike the one from
    // gtk_container_get_children below. Only a mapped menu counts, because an attached one may
    // exist without being open.
    for (GList* l = gtk_menu_get_for_attach_widget(bar.GetWidget()); l; l = l->next) {
      if (gtk_widget_get_mapped(GTK_WIDGET(l->data))) menu = GTK_WIDGET(l->data);
    }
    return menu != nullptr;
  }));
  std::vector<std::string> labels;
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* l = items; l; l = l->next) labels.push_back(gtk_menu_item_get_label(GTK_MENU_ITEM(l->data)));
  EXPECT_EQ(labels, (std::vector<std::string>{"刷新", "官方网站", "关于"}));
  int x = 0, y = 0;
  // A menu lives in a popup window of its own, and the origin of that toplevel is the menu's place
  // on the screen.
  gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(menu)), &x, &y);
  const CPoint corner = bar.MenuButton().MapOffsetToScreen(CPoint{button.width, button.height});
  // Its top-left corner at the button's bottom-right one, unless it had to
  // slide left to stay on the screen.
  const int menuWidth = gtk_widget_get_allocated_width(gtk_widget_get_toplevel(menu));
  EXPECT_EQ(y, corner.y);
  // With a screen 1366 wide, a corner at 1300 and a menu 120 wide, the menu would end at 1420; it
  // has to start at 1246 instead, so that 1246 + 120 = 1366.
  EXPECT_TRUE(x == corner.x || (x < corner.x && x + menuWidth == Screen::PrimaryGeometry().Right()))
      << x << " for the corner at " << corner.x << ", menu width " << menuWidth;

  // Both pages have already been loaded, so the counts are taken just before the refresh and only
  // a rise beyond them proves a reload.
  const int portalBefore = m_server.RequestCount("/portal"), gameBefore = m_server.RequestCount("/g1");
  // The head of the list is the first entry, 刷新. The list is freed only after this use.
  gtk_menu_item_activate(GTK_MENU_ITEM(items->data));
  g_list_free(items);
  gtk_menu_popdown(GTK_MENU(menu));
  EXPECT_TRUE(RunUntil([&] {
    return m_server.RequestCount("/portal") > portalBefore && m_server.RequestCount("/g1") > gameBefore;
  }));
}

TEST_F(OpenGamesTest, AToolbarCatchesUpWithWhatChangedWhileItsGameWasHidden) {
  // Another program's hand on the system volume.
  CSoundOutput elsewhere;
  ASSERT_TRUE(RunUntil([&] { return elsewhere.CurrentBackend() == CSoundOutput::Backend::PulseAudio; }));
  // Starts from a known state, as the system may have been left muted. Every later check counts
  // toggles from here.
  if (elsewhere.IsMuted()) elsewhere.ToggleMute();
  m_dlg->Tabs().OpenGame(Key(1));
  m_dlg->Tabs().OpenGame(Key(2));
  ASSERT_NE(m_dlg->Tabs().ToolbarAt(1), nullptr);
  // Game 2 is current by now, so this is the toolbar of a hidden game. The test keeps it and its
  // buttons across the tab switches.
  CToolbarDialog& toolbar = *m_dlg->Tabs().ToolbarAt(1);
  CMagicButton* mute = toolbar.FindButton(CToolbarDialog::kIdMute);
  CMagicButton* fullScreen = toolbar.FindButton(CToolbarDialog::kIdFullScreen);
  auto muteShown = [&] { return mute->IsChecked(); };
  EXPECT_TRUE(RunUntil([&] { return !muteShown(); }));

  // Changed elsewhere while game 1 is hidden.
  elsewhere.ToggleMute();
  m_dlg->ToggleFullScreen();
  m_dlg->Tabs().OpenGame(Key(1));
  // The mute state is waited for, while the full screen button is expected to be right as soon as
  // the tab has been switched.
  EXPECT_TRUE(RunUntil(muteShown, 1000));
  EXPECT_TRUE(fullScreen->IsChecked());
  EXPECT_EQ(fullScreen->Text(), "退出全屏");

  // The way back: both states return to where they began, and game 1 is left and opened again
  // before its buttons are read. It also leaves the system sound unmuted.
  m_dlg->ToggleFullScreen();
  elsewhere.ToggleMute();
  m_dlg->Tabs().OpenGame(Key(2));
  m_dlg->Tabs().OpenGame(Key(1));
  EXPECT_TRUE(RunUntil([&] { return !muteShown(); }, 1000));
  EXPECT_EQ(fullScreen->Text(), "全屏");
}

TEST_F(OpenGamesTest, TheSystemMenusAboutShowsTheVersion) {
  struct Seen {
    std::string title;
    std::string version;
  } seen;
  // A timer looks for the dialog, so it is found and answered even if activating the menu entry
  // runs a main loop of its own. The lambda captures nothing, as a GLib callback must, and gets
  // seen through its data pointer.
  const guint watch = g_timeout_add(50, [](gpointer data) -> gboolean {
    GtkWidget* box = CAboutDialog::Showing();
    if (!box || !gtk_widget_get_mapped(box)) return G_SOURCE_CONTINUE;
    auto* out = static_cast<Seen*>(data);
    out->title = gtk_window_get_title(GTK_WINDOW(box));
    struct Find {
      // Depth-first search by widget name that stops at the first match and returns null when
      // there is none. It is a static function of a local struct so that it can call itself.
      static GtkWidget* Named(GtkWidget* w, const char* name) {
        if (g_strcmp0(gtk_widget_get_name(w), name) == 0) return w;
        GtkWidget* found = nullptr;
        if (GTK_IS_CONTAINER(w)) {
          GList* children = gtk_container_get_children(GTK_CONTAINER(w));
          for (GList* l = children; l && !found; l = l->next) found = Named(GTK_WIDGET(l->data), name);
          g_list_free(children);
        }
        return found;
      }
    };
    // If no such label exists, version stays empty and the comparison at the end fails.
    if (GtkWidget* label = Find::Named(box, "version")) out->version = gtk_label_get_text(GTK_LABEL(label));
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    return G_SOURCE_REMOVE;
  }, &seen);
  CCaptionBar& bar = m_dlg->CaptionBar();
  GtkWidget* menu = nullptr;
  const CRect button = bar.MenuButton().Rect();
  bar.OnLButtonDown(CPoint{button.x + 5, button.y + 5});
  bar.OnLButtonUp(CPoint{button.x + 5, button.y + 5});
  ASSERT_TRUE(RunUntil([&] {
    for (GList* l = gtk_menu_get_for_attach_widget(bar.GetWidget()); l; l = l->next) {
      if (gtk_widget_get_mapped(GTK_WIDGET(l->data))) menu = GTK_WIDGET(l->data);
    }
    return menu != nullptr;
  }));
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  // Index 2 is the third entry, 关于, in the order 刷新, 官方网站, 关于. The menu owns the item, so it
  // outlives the list freed next.
  GtkWidget* about = GTK_WIDGET(g_list_nth_data(items, 2));
  g_list_free(items);
  gtk_menu_popdown(GTK_MENU(menu));
  gtk_menu_item_activate(GTK_MENU_ITEM(about));
  EXPECT_TRUE(RunUntil([&] { return !seen.title.empty(); }));
  g_source_remove(watch);
  EXPECT_EQ(seen.title, "关于 Orvane");
  EXPECT_EQ(seen.version, "当前版本:1.0.0.8");
}

TEST_F(OpenGamesTest, AGameOpenedInFullScreenCoversTheClientArea) {
  m_dlg->ToggleFullScreen();
  m_dlg->Tabs().OpenGame(Key(1));
  GtkWidget* container = m_dlg->Tabs().PageWindow(1);
  // Compares with the window's present size on every poll, since both change while full screen
  // takes effect. The 4 is the 2-pixel border on both sides, so the page leaves no room for the
  // bars.
  ASSERT_TRUE(RunUntil([&] {
    return gtk_widget_get_allocated_width(container) ==
               gtk_widget_get_allocated_width(GTK_WIDGET(m_dlg->GetWindow())) - 4 &&
           gtk_widget_get_allocated_height(container) ==
               gtk_widget_get_allocated_height(GTK_WIDGET(m_dlg->GetWindow())) - 4;
  }));
}

}  // namespace
