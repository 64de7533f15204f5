// The built program on a headless Wayland desktop (mutter, no X server at
// all), started with GDK_BACKEND unset as a player's desktop starts it,
// driven through the compositor's remote desktop at a hand's pace and
// watched through its screen cast. Each test runs in a desktop of its own
// (tools/test-session --wayland).

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "GlobalShortcutsPortal.h"
#include "MainLoop.h"
#include "PixelSurface.h"
#include "RemoteDesktop.h"
#include "RunningProgram.h"
#include "StatusNotifierWatcher.h"
#include "TempDir.h"
#include "TestServer.h"

namespace {

// The main window's outer frame colour.
const CPixelSurface::Pixel kFrame = Opaque(1, 74, 151);
const CPixelSurface::Pixel kGame = Opaque(0x20, 0x20, 0x20);
const CPixelSurface::Pixel kPortal = Opaque(0xf0, 0xf0, 0xf0);

// The main window on a picture of the screen: the topmost row that runs
// in the frame's colour for at least 500 pixels is its top border, and its
// left border runs down from there. Empty when the window is not shown.
CRect MainWindowOn(const CPixelSurface& shot) {
  auto runRight = [&](int x, int y) {
    int run = 0;
    while (x + run < shot.Width() && shot.At(x + run, y) == kFrame) ++run;
    return run;
  };
  for (int y = 0; y < shot.Height(); ++y) {
    for (int x = 0; x + 500 <= shot.Width(); ++x) {
      if (!(shot.At(x, y) == kFrame)) continue;
      const int width = runRight(x, y);
      if (width < 500) {
        x += width;
        continue;
      }
      int height = 0;
      while (y + height < shot.Height() && shot.At(x, y + height) == kFrame) ++height;
      return CRect{x, y, width, height};
    }
  }
  return CRect{};
}

// The environment variables of a running process, "NAME=value" each.
std::vector<std::string> EnvironmentOf(GPid pid) {
  const std::string raw = ReadFile("/proc/" + std::to_string(pid) + "/environ");
  std::vector<std::string> entries;
  std::istringstream parts(raw);
  for (std::string entry; std::getline(parts, entry, '\0');) entries.push_back(entry);
  return entries;
}

bool HasVariable(const std::vector<std::string>& env, const std::string& name) {
  for (const std::string& entry : env) {
    if (entry.rfind(name + "=", 0) == 0) return true;
  }
  return false;
}

class WaylandProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(g_getenv("DISPLAY"), nullptr) << "run through tools/test-session --wayland: an X display is set";
    ASSERT_NE(g_getenv("WAYLAND_DISPLAY"), nullptr) << "run through tools/test-session --wayland";
    m_desktop = std::make_unique<CRemoteDesktop>();
    ASSERT_TRUE(m_desktop->Ready()) << m_desktop->Error();
  }

  std::unique_ptr<CBackgroundProcess> Start() {
    return std::make_unique<CBackgroundProcess>(
        std::vector<std::string>{ORVANE_TEST_PROGRAM, "--home", m_server.Url("/portal")},
        std::map<std::string, std::string>{{"G_MESSAGES_DEBUG", "Orvane-WebExtension"}},
        m_root / ("output-" + std::to_string(++m_runs)));
  }

  std::unique_ptr<CPixelSurface> Screenshot(const std::string& name) {
    return m_desktop->Screenshot(m_root / (name + "-" + std::to_string(++m_shots) + ".png"));
  }

  // Waits for the main window to show with its page in colour, where the
  // page's middle is; the window.
  CRect WaitForWindow(const CPixelSurface::Pixel& page) {
    CRect window;
    RunUntil([&] {
      const auto shot = Screenshot("window");
      window = MainWindowOn(*shot);
      return window.width > 0 && shot->At(window.x + window.width / 2, window.y + window.height / 2) == page;
    }, 30000);
    return window;
  }

  // Waits until no main window shows.
  bool WaitForNoWindow() {
    return RunUntil([&] {
      const auto shot = Screenshot("none");
      return shot->Width() > 0 && MainWindowOn(*shot).width == 0;
    });
  }

  // A portal that opens one game when it first loads; both pages report
  // every key they receive to the server ("/portal-key-ArrowUp").
  void ServePortalWithAGame() {
    m_server.AddPage("/portal", "<title>Portal</title><body style='background:#f0f0f0'><script>"
                                "onkeydown = e => fetch('/portal-key-' + e.key);"
                                "if (!sessionStorage.opened) {"
                                "  sessionStorage.opened = 1;"
                                "  external.OnOpenNewGame(location.origin + '/game');"
                                "}</script>");
    m_server.AddPage("/game", "<title>Game</title><body style='background:#202020'><script>"
                              "onkeydown = e => fetch('/game-key-' + e.key); fetch('/game-ready');</script>");
  }

  // Clicks a menu button and expects a menu to come up inside below, with
  // nothing changed inside elsewhere; Escape closes it again.
  void ExpectMenuBelow(const std::string& name, CPoint button, const CRect& below, const CRect& elsewhere) {
    SCOPED_TRACE(name);
    const auto before = Screenshot("before-menu");
    auto changedIn = [&](const CPixelSurface& shot, const CRect& r) {
      int changed = 0;
      const int bottom = std::min({r.Bottom(), shot.Height(), before->Height()});
      const int right = std::min({r.Right(), shot.Width(), before->Width()});
      for (int y = std::max(r.y, 0); y < bottom; ++y) {
        for (int x = std::max(r.x, 0); x < right; ++x) {
          changed += !(shot.At(x, y) == before->At(x, y));
        }
      }
      return changed;
    };
    m_desktop->Click(button);
    std::unique_ptr<CPixelSurface> menu;
    EXPECT_TRUE(RunUntil([&] {
      menu = Screenshot("menu");
      return changedIn(*menu, below) > 1000;
    })) << "no menu below the button";
    EXPECT_EQ(changedIn(*menu, elsewhere), 0) << "the menu opened elsewhere too";
    m_desktop->PressKey("Escape");
    EXPECT_TRUE(RunUntil([&] {
      const auto shot = Screenshot("menu-closed");
      return shot->Width() > 0 && changedIn(*shot, below) == 0;
    })) << "the menu stayed";
  }

  static int EndsWithStatus(CBackgroundProcess& program) {
    program.Signal(SIGTERM);
    return program.WaitForExit(15000);
  }

  CTempDir m_root;
  CTestServer m_server;
  std::unique_ptr<CRemoteDesktop> m_desktop;
  int m_runs = 0;
  int m_shots = 0;
};

TEST_F(WaylandProgramTest, RunsAsAWaylandClientWhoseTabsKeysMenuCaptionBarAndFrameAnswerAHand) {
  ServePortalWithAGame();
  auto program = Start();
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/game-ready") == 1; }, 30000)) << program->Output();

  // Nothing but the Wayland display to draw on.
  const std::vector<std::string> env = EnvironmentOf(program->Pid());
  EXPECT_FALSE(HasVariable(env, "DISPLAY"));
  EXPECT_FALSE(HasVariable(env, "GDK_BACKEND"));
  EXPECT_TRUE(HasVariable(env, "WAYLAND_DISPLAY"));

  // The window, its frame and the game drawn; 898 pixels do not fit the
  // monitor's 768: as tall as the monitor.
  const CRect window = WaitForWindow(kGame);
  ASSERT_GT(window.width, 0) << program->Output();
  EXPECT_EQ(window.width, 1028);
  EXPECT_EQ(window.height, 768);

  // Tabs stand on the caption bar's bottom edge from x = 160, every 155
  // pixels, inside the 2-pixel border.
  const int left = window.x + 2, top = window.y + 2, right = window.x + window.width - 2;
  const CPoint homeTab{left + 160 + 75, top + 28 + 16}, gameTab{left + 315 + 75, top + 28 + 16};
  const CPoint pageMiddle{window.x + window.width / 2, window.y + window.height / 2};
  auto pageShows = [&](const CPixelSurface::Pixel& colour) {
    return RunUntil([&] {
      const auto shot = Screenshot("page");
      return shot->Width() > pageMiddle.x && shot->At(pageMiddle.x, pageMiddle.y) == colour;
    });
  };

  // The new game has the keys without a click.
  m_desktop->PressKey("Up");
  EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/game-key-ArrowUp") == 1; }))
      << "the game did not receive the key";
  // The tabs switch by clicks, and the keys follow the page shown.
  m_desktop->Click(homeTab);
  ASSERT_TRUE(pageShows(kPortal)) << "the home tab did not show the portal";
  m_desktop->PressKey("Down");
  EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/portal-key-ArrowDown") == 1; }));
  m_desktop->Click(gameTab);
  ASSERT_TRUE(pageShows(kGame)) << "the game's tab did not show the game";
  m_desktop->PressKey("Down");
  EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/game-key-ArrowDown") == 1; }));

  // The caption bar's system menu opens right below its button, at the
  // bar's top right, and the toolbar's tools menu below its button, the
  // toolbar's rightmost; each nowhere else, and the game has the keys again
  // after.
  const int toolbarTop = top + 60;
  ExpectMenuBelow("system menu", CPoint{right - 111, top + 14}, CRect{right - 111 - 150, top + 28, 300, 120},
                  CRect{window.x, window.y + 300, 600, 400});
  ExpectMenuBelow("tools menu", CPoint{right - 80 + 20, toolbarTop + 15},
                  CRect{right - 20 - 200, toolbarTop + 30, 200, 100}, CRect{window.x, window.y + 300, 600, 400});
  m_desktop->PressKey("Left");
  EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/game-key-ArrowLeft") == 1; }))
      << "the keys did not come back to the game";

  // A drag on the caption bar's empty middle moves the window with the
  // pointer, the compositor's move taking over the press.
  const CPoint onCaption{left + 700, top + 20};
  std::vector<CPoint> path;
  for (int step = 1; step <= 10; ++step) path.push_back(CPoint{onCaption.x + 12 * step, onCaption.y + 5 * step});
  m_desktop->Drag(onCaption, path);
  CRect moved;
  EXPECT_TRUE(RunUntil([&] {
    moved = MainWindowOn(*Screenshot("moved"));
    return moved.x == window.x + 120 && moved.y == window.y + 50;
  })) << "from " << window << " to " << moved;
  // The press went to the compositor's move, not to a tab or a button: the
  // game is still shown and the window is as large as before.
  EXPECT_EQ(moved.width, 1028);
  EXPECT_TRUE(pageShows(kGame));

  // A drag on the right border makes the window wider by as much.
  const CPoint border{moved.x + moved.width - 1, moved.y + 300};
  path.clear();
  for (int step = 1; step <= 10; ++step) path.push_back(CPoint{border.x + 5 * step, border.y});
  m_desktop->Drag(border, path);
  CRect resized;
  EXPECT_TRUE(RunUntil([&] {
    resized = MainWindowOn(*Screenshot("resized"));
    return resized.x == moved.x && resized.y == moved.y && resized.width == 1028 + 50;
  })) << "from " << moved << " to " << resized;

  EXPECT_EQ(EndsWithStatus(*program), 0) << program->Output();
}

// A desktop with global shortcuts and a status notifier host, as KDE
// Plasma's Wayland session is.
TEST_F(WaylandProgramTest, TheDesktopsShortcutHidesAndShowsTheProgramAndASecondStartShowsItToo) {
  const char* bus = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  CGlobalShortcutsPortal portal(bus ? bus : "");
  CStatusNotifierWatcher watcher(bus ? bus : "");
  ASSERT_TRUE(RunUntil([&] { return portal.Owned() && watcher.Owned(); }));
  m_server.AddPage("/portal", "<title>Portal</title><body style='background:#f0f0f0'>");
  auto program = Start();
  const CRect window = WaitForWindow(kPortal);
  ASSERT_GT(window.width, 0) << program->Output();
  // The tray icon is the host's item: Wayland has no XEmbed tray.
  EXPECT_TRUE(RunUntil([&] { return watcher.Items().size() == 1; })) << "the tray icon did not register";

  // The boss key is the desktop's, with ALT+Q in the portal's notation as
  // the keys it prefers.
  ASSERT_TRUE(RunUntil([&] { return portal.Bound().size() == 1; })) << program->Output();
  EXPECT_EQ(portal.Bound()[0].preferredTrigger, "ALT+q");
  EXPECT_EQ(portal.Bound()[0].description, "隐藏游戏");
  const std::string id = portal.Bound()[0].id;

  // The desktop's key hides the whole window and shows it again where it
  // was.
  portal.Activate(id);
  EXPECT_TRUE(WaitForNoWindow()) << "the window did not hide";
  EXPECT_TRUE(program->Running());
  portal.Activate(id);
  EXPECT_EQ(WaitForWindow(kPortal), window) << "the window did not come back as it was";

  // A second start while the window is hidden brings it back and ends.
  portal.Activate(id);
  ASSERT_TRUE(WaitForNoWindow());
  auto second = Start();
  EXPECT_EQ(second->WaitForExit(15000), 0) << second->Output();
  EXPECT_GT(WaitForWindow(kPortal).width, 0) << "the second start did not show the window";
  EXPECT_EQ(m_server.RequestCount("/portal"), 1);

  EXPECT_EQ(EndsWithStatus(*program), 0) << program->Output();
}

// With neither a tray host nor the desktop's shortcuts, a hidden window
// would have no way back: the bottom bar's button minimises it instead,
// and a second start brings it back.
TEST_F(WaylandProgramTest, WithNoWayBackTheBottomBarMinimisesAndASecondStartBringsTheWindowBack) {
  m_server.AddPage("/portal", "<title>Portal</title><body style='background:#f0f0f0'>");
  auto program = Start();
  const CRect window = WaitForWindow(kPortal);
  ASSERT_GT(window.width, 0) << program->Output();
  // "隐藏游戏(ALT+Q)", the bottom bar's rightmost button.
  m_desktop->Click(CPoint{window.x + window.width - 2 - 16 - 50, window.y + window.height - 2 - 18});
  EXPECT_TRUE(WaitForNoWindow()) << "the window did not go";
  EXPECT_TRUE(RunUntil([&] { return program->Output().find("minimising instead") != std::string::npos; }))
      << program->Output();
  auto second = Start();
  EXPECT_EQ(second->WaitForExit(15000), 0) << second->Output();
  EXPECT_GT(WaitForWindow(kPortal).width, 0) << "the second start did not bring the window back";
  EXPECT_EQ(EndsWithStatus(*program), 0) << program->Output();
}

// The caption bar's maximise button gives the window the whole work area
// and its restore button takes it back; a game's own full screen takes the
// whole screen, without the chrome, until Esc.
TEST_F(WaylandProgramTest, TheWindowMaximisesRestoresAndAGameTakesTheWholeScreen) {
  m_server.AddPage("/portal", "<title>Portal</title><script>external.OnOpenNewGame(location.origin + '/game');</script>");
  m_server.AddPage("/game", "<title>Game</title><body style='margin:0;background:#202020'>"
                            "<div id='stage' style='width:100vw;height:100vh;background:#202020'>"
                            "<button style='position:fixed;left:40%;top:40%;width:20%;height:20%'"
                            " onclick='stage.requestFullscreen()'>full</button></div>");
  auto program = Start();
  const CRect window = WaitForWindow(kGame);
  ASSERT_GT(window.width, 0) << program->Output();
  const int right = window.x + window.width - 2, top = window.y + 2;

  m_desktop->Click(CPoint{right - 46, top + 8});
  EXPECT_TRUE(RunUntil([&] { return MainWindowOn(*Screenshot("maximised")) == CRect{0, 0, 1366, 768}; }))
      << MainWindowOn(*Screenshot("maximised"));
  m_desktop->Click(CPoint{1366 - 2 - 46, 2 + 8});
  EXPECT_TRUE(RunUntil([&] { return MainWindowOn(*Screenshot("restored")).width == window.width; }))
      << MainWindowOn(*Screenshot("restored"));

  // The game's button, in the middle of its page.
  const CRect now = MainWindowOn(*Screenshot("before-full"));
  m_desktop->Click(CPoint{now.x + now.width / 2, now.y + 60 + 30 + (now.height - 126) / 2});
  EXPECT_TRUE(RunUntil([&] {
    const auto shot = Screenshot("full");
    // No frame, no caption bar, no toolbar: the game's colour at every
    // corner of the screen.
    return shot->Width() == 1366 && shot->At(5, 5) == kGame && shot->At(1360, 5) == kGame &&
           shot->At(5, 762) == kGame && shot->At(1360, 762) == kGame;
  })) << "the game did not take the whole screen";
  m_desktop->PressKey("Escape");
  EXPECT_TRUE(RunUntil([&] { return MainWindowOn(*Screenshot("left")).width == window.width; }))
      << "the window did not come back";
  EXPECT_EQ(EndsWithStatus(*program), 0) << program->Output();
}

// A game's alert comes up over its page, drawn inside the main window as
// on X11, and takes the keys: Enter answers it and the game goes on.
TEST_F(WaylandProgramTest, AGamesAlertComesUpOverItsPageAndEnterAnswersIt) {
  const CPixelSurface::Pixel light = Opaque(0xf0, 0xc0, 0x40), answered = Opaque(0x20, 0xa0, 0x20);
  m_server.AddPage("/portal", "<title>Portal</title><script>external.OnOpenNewGame(location.origin + '/game');</script>");
  m_server.AddPage("/game", "<title>Game</title><body style='margin:0;height:100vh;background:#f0c040'><script>"
                            "onclick = () => { alert('游戏暂停'); document.body.style.background = '#20a020'; };"
                            "</script>");
  auto program = Start();
  const CRect window = WaitForWindow(light);
  ASSERT_GT(window.width, 0) << program->Output();
  // A corner of the page, away from the box in its middle.
  const CPoint corner{window.x + 40, window.y + window.height - 80};
  const CPoint middle{window.x + window.width / 2, window.y + window.height / 2};

  m_desktop->Click(CPoint{corner.x + 20, corner.y});
  EXPECT_TRUE(RunUntil([&] {
    const auto shot = Screenshot("box");
    // The page dimmed all over, the box in its middle.
    return shot->Width() > 0 && !(shot->At(corner.x, corner.y) == light) &&
           !(shot->At(corner.x, corner.y) == answered) && !(shot->At(middle.x, middle.y) == light);
  })) << "no box over the page";
  EXPECT_EQ(m_server.RequestCount("/game"), 1);

  m_desktop->PressKey("Return");
  EXPECT_TRUE(RunUntil([&] {
    const auto shot = Screenshot("answered");
    return shot->Width() > 0 && shot->At(corner.x, corner.y) == answered && shot->At(middle.x, middle.y) == answered;
  })) << "the box did not take Enter";
  EXPECT_EQ(EndsWithStatus(*program), 0) << program->Output();
}

}  // namespace
