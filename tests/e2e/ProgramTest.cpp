// The built program itself, started as a user would start it, on the test
// session's display (or on a screen of the test's own) with a window
// manager, and observed from outside.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>

#include "BuildConfig.h"
#include "DialogTemplates.h"
#include "PixelSurface.h"
#include "PointerGrab.h"
#include "SkinText.h"
#include "StatusNotifierWatcher.h"
#include "MainLoop.h"
#include "RunningProgram.h"
#include "TempDir.h"
#include "TestServer.h"

namespace {

struct CWindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  std::string mapState;
};

// The session's default sound output, muted or not.
bool SinkMuted() {
  return RunCommand({"pactl", "get-sink-mute", "@DEFAULT_SINK@"}).out.find("yes") != std::string::npos;
}
void SetSinkMuted(bool muted) { RunCommand({"pactl", "set-sink-mute", "@DEFAULT_SINK@", muted ? "1" : "0"}); }

int Field(const std::string& text, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(label + ":\\s*(-?\\d+)"))) return -99999;
  return std::stoi(m[1]);
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"home", "config", "cache", "data"}) g_mkdir_with_parents((m_root / folder).c_str(), 0700);
    m_env = {{"HOME", m_root / "home"},           {"XDG_CONFIG_HOME", m_root / "config"},
             {"XDG_CACHE_HOME", m_root / "cache"}, {"XDG_DATA_HOME", m_root / "data"},
             {"G_MESSAGES_DEBUG", "Orvane-WebExtension"}};
    // A bus of the test's own, so each test's program is the only copy on it.
    m_bus = std::make_unique<CBackgroundProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"},
        std::map<std::string, std::string>{}, m_root / "bus");
    ASSERT_TRUE(RunUntil([this] { return m_bus->Output().find('\n') != std::string::npos; }));
    m_env["DBUS_SESSION_BUS_ADDRESS"] = m_bus->Output().substr(0, m_bus->Output().find('\n'));
    m_server.AddPage("/portal", "<title>Portal</title><p>portal</p>");
  }

  std::unique_ptr<CBackgroundProcess> Start(std::vector<std::string> args = {},
                                            const std::map<std::string, std::string>& extraEnv = {},
                                            const std::string& program = ORVANE_TEST_PROGRAM) {
    args.insert(args.begin(), program);
    std::map<std::string, std::string> env = m_env;
    for (const auto& [name, value] : extraEnv) env[name] = value;
    return std::make_unique<CBackgroundProcess>(args, env, m_root / ("output-" + std::to_string(++m_runs)));
  }

  // A portal at /portal that opens the game at /game as soon as it loads.
  void ServeAPortalThatOpensAGame() {
    m_server.AddPage("/portal", "<title>Portal</title><script>"
                                "external.OnOpenNewGame(location.origin + '/game');</script>");
    m_server.AddPage("/game", "<title>Game</title><body style='background:#202020'>");
  }

  std::unique_ptr<CBackgroundProcess> StartOnTestPortal() { return Start({"--home", m_server.Url("/portal")}); }

  // The program's main window, found by its process and title (its tray
  // icon is a small window of the same process: the main window is the
  // large one).
  std::string FindWindow(const CBackgroundProcess& program, const std::string& display = "") {
    std::string found;
    RunUntil([&] {
      const CCommandResult r = RunCommand({"xdotool", "search", "--onlyvisible", "--pid",
                                           std::to_string(program.Pid()), "--name", "^Orvane$"},
                                          DisplayEnv(display));
      std::istringstream ids(r.out);
      for (std::string id; std::getline(ids, id);) {
        if (Geometry(id, display).width >= 500) found = id;
      }
      return !found.empty() || !program.Running();
    });
    return found;
  }

  CWindowGeometry Geometry(const std::string& window, const std::string& display = "") {
    const std::string info = RunCommand({"xwininfo", "-id", window}, DisplayEnv(display)).out;
    CWindowGeometry g{Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y"),
                      Field(info, "Width"), Field(info, "Height")};
    std::smatch m;
    if (std::regex_search(info, m, std::regex("Map State:\\s*(\\w+)"))) g.mapState = m[1];
    return g;
  }

  bool WaitForGeometry(const std::string& window, int x, int y, int w, int h, const std::string& display = "") {
    return RunUntil([&] {
      const CWindowGeometry g = Geometry(window, display);
      return g.x == x && g.y == y && g.width == w && g.height == h;
    }, 10000);
  }

  static std::map<std::string, std::string> DisplayEnv(const std::string& display) {
    if (display.empty()) return {};
    return {{"DISPLAY", display}};
  }

  // Asks the window to close, as the window manager's close does (again,
  // should a window manager that was still taking the window on have
  // dropped the request), and gives the program's exit status.
  static int CloseAndWait(CBackgroundProcess& program, const std::string& window, const std::string& display = "") {
    for (int attempt = 0; attempt < 5 && program.Running(); ++attempt) {
      RunCommand({"wmctrl", "-i", "-c", window}, DisplayEnv(display));
      program.WaitForExit(3000);
    }
    return program.WaitForExit(1);
  }

  // A screen of the test's own, of that size, with its own window manager;
  // its display name.
  std::string StartScreen(const std::string& size) {
    // The server writes its display number to a file of its own once it
    // takes connections.
    const std::string numberFile = m_root / ("display-" + std::to_string(m_screens.size()));
    auto xvfb = std::make_unique<CBackgroundProcess>(
        std::vector<std::string>{"sh", "-c", "exec Xvfb -displayfd 3 -screen 0 \"$0\" -nolisten tcp 3>\"$1\"", size,
                                 numberFile},
        std::map<std::string, std::string>{}, m_root / ("xvfb-" + std::to_string(m_screens.size())));
    std::string number;
    const bool started = RunUntil([&] {
      number = ReadFile(numberFile);
      return number.find('\n') != std::string::npos;
    });
    const std::string output = xvfb->Output();
    m_screens.push_back(std::move(xvfb));
    if (!started) {
      ADD_FAILURE() << "Xvfb did not start: " << output;
      return {};
    }
    const std::string display = ":" + number.substr(0, number.find('\n'));
    // The server answers before the window manager starts.
    EXPECT_TRUE(RunUntil([&] { return RunCommand({"xprop", "-root"}, DisplayEnv(display)).exitStatus == 0; }))
        << "no answer on " << display << ": " << m_screens.back()->Output();
    // A window manager that could not connect yet is started again.
    auto managed = [&] {
      return RunCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, DisplayEnv(display)).out.find("window id") !=
             std::string::npos;
    };
    std::string log;
    for (int attempt = 0; attempt < 5 && !managed(); ++attempt) {
      auto wm = std::make_unique<CBackgroundProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                                     DisplayEnv(display),
                                                     m_root / ("openbox-" + std::to_string(m_screens.size())));
      RunUntil([&] { return managed() || !wm->Running(); }, 10000);
      log += wm->Output();
      m_screens.push_back(std::move(wm));
    }
    EXPECT_TRUE(managed()) << "openbox on " << display << ": " << log;
    return display;
  }

  // The program on a 1600 × 1000 screen of the test's own, tall enough for
  // the whole window, at its first place (286, 51).
  struct CBigScreenRun {
    std::string display;
    std::unique_ptr<CBackgroundProcess> program;
    std::string window;
  };
  CBigScreenRun StartOnBigScreen(const std::vector<std::string>& args) {
    CBigScreenRun run;
    run.display = StartScreen("1600x1000x24");
    if (run.display.empty()) return run;
    run.program = Start(args, DisplayEnv(run.display));
    run.window = FindWindow(*run.program, run.display);
    EXPECT_FALSE(run.window.empty()) << run.program->Output();
    if (!run.window.empty()) {
      EXPECT_TRUE(WaitForGeometry(run.window, 286, 51, 1028, 898, run.display));
    }
    return run;
  }

  // Runs xdotool on the display (the session's when empty).
  static void XdoTool(std::vector<std::string> args, const std::string& display = "") {
    args.insert(args.begin(), "xdotool");
    RunCommand(args, DisplayEnv(display));
  }

  // A drag with the left button from a point of the screen through others,
  // the last one its end, that should give the window the geometry
  // expected. The window manager takes a move or resize over only once the
  // program has handed it the press, and moves made before are lost: the
  // pointer goes through the points again until the window follows. The
  // button is let go then, and the drag is over once the window manager
  // has let go of the pointer.
  bool Drag(const std::string& window, CPoint from, const std::vector<CPoint>& through,
            const CWindowGeometry& expected, const std::string& display) {
    auto at = [](int n) { return std::to_string(n); };
    auto reached = [&] {
      const CWindowGeometry g = Geometry(window, display);
      return g.x == expected.x && g.y == expected.y && g.width == expected.width && g.height == expected.height;
    };
    XdoTool({"mousemove", at(from.x), at(from.y), "mousedown", "1"}, display);
    bool followed = false;
    for (int attempt = 0; attempt < 20 && !followed; ++attempt) {
      for (const CPoint& point : through) XdoTool({"mousemove", at(point.x), at(point.y)}, display);
      followed = RunUntil(reached, 500);
    }
    XdoTool({"mouseup", "1"}, display);
    const bool released = RunUntil([&] { return !PointerGrabbedElsewhere(display); });
    return followed && released;
  }

  // A click as a hand makes it: the pointer comes to rest, the button is
  // held about 150 ms while the hand trembles by a pixel, then let go. The
  // window manager has all the time it needs to take the press, should
  // the program hand it over.
  static void Click(int x, int y, const std::string& display = "", int button = 1) {
    XdoTool({"mousemove", std::to_string(x), std::to_string(y)}, display);
    RunFor(120);
    XdoTool({"mousedown", std::to_string(button)}, display);
    RunFor(75);
    XdoTool({"mousemove", std::to_string(x + 1), std::to_string(y + 1)}, display);
    RunFor(75);
    XdoTool({"mouseup", std::to_string(button)}, display);
  }

  // A key pressed into whatever window has the focus.
  static void PressKey(const std::string& key, const std::string& display = "") { XdoTool({"key", key}, display); }

  // The windows of the program on the screen larger than a tray icon, as
  // "WxH" sizes.
  static std::vector<std::string> MappedWindowsBesidesTheTrayIcon(const CBackgroundProcess& program) {
    std::vector<std::string> sizes;
    std::istringstream ids(RunCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program.Pid())}).out);
    for (std::string id; std::getline(ids, id);) {
      const std::string info = RunCommand({"xwininfo", "-id", id}).out;
      const int width = Field(info, "Width"), height = Field(info, "Height");
      if (info.find("IsViewable") == std::string::npos || (width <= 48 && height <= 48)) continue;
      sizes.push_back(std::to_string(width) + "x" + std::to_string(height));
    }
    return sizes;
  }

  // Whether a popup menu of the program is on the screen (tooltips, which
  // come and go with the pointer, are not menus).
  static bool MenuShown(const CBackgroundProcess& program, const std::string& display = "") {
    std::istringstream ids(
        RunCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program.Pid())}, DisplayEnv(display))
            .out);
    for (std::string id; std::getline(ids, id);) {
      if (RunCommand({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"}, DisplayEnv(display)).out.find("_MENU") !=
          std::string::npos) {
        return true;
      }
    }
    return false;
  }

  // Does what opens a popup menu of the program and waits until the menu is
  // shown: from then on it has the keys.
  bool OpenMenu(const CBackgroundProcess& program, const std::function<void()>& open) {
    open();
    return RunUntil([&] { return MenuShown(program); });
  }

  // The program's small dialog named like the program (a message box),
  // once it is up.
  bool WaitForMessageBox(const CBackgroundProcess& program, bool up = true) {
    return RunUntil([&] {
      const std::string ids = RunCommand({"xdotool", "search", "--onlyvisible", "--all", "--pid",
                                          std::to_string(program.Pid()), "--name", "^[Oo]rvane$"})
                                  .out;
      std::istringstream lines(ids);
      bool found = false;
      for (std::string id; std::getline(lines, id);) {
        const CWindowGeometry g = Geometry(id);
        found |= g.width > 100 && g.width < 600 && g.mapState == "IsViewable";
      }
      return found == up;
    });
  }

  // Dark pixels of a toolbar button's label (right of its 28-pixel icon):
  // "退出全屏" has twice the characters of "全屏".
  static int LabelInk(const CPixelSurface& shot, const CRect& button) {
    int dark = 0;
    for (int y = button.y; y < button.Bottom(); ++y) {
      for (int x = button.x + 28; x < button.Right(); ++x) dark += shot.At(x, y).g < 120;
    }
    return dark;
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
    // It asks for "/game-ready" once it takes keys.
    m_server.AddPage("/game", "<title>Game</title><body style='background:#202020'><script>"
                              "onkeydown = e => fetch('/game-key-' + e.key); fetch('/game-ready');</script>");
  }

  // A picture of the whole screen.
  std::unique_ptr<CPixelSurface> Screenshot(const std::string& name, const std::string& display = "") {
    const std::string path = m_root / (name + ".png");
    RunCommand({"import", "-window", "root", path}, DisplayEnv(display));
    return std::make_unique<CPixelSurface>(path.c_str());
  }

  // The test's server and its screens stop after the programs.
  std::vector<std::unique_ptr<CBackgroundProcess>> m_screens;
  CTempDir m_root;
  CTestServer m_server;
  std::map<std::string, std::string> m_env;
  std::unique_ptr<CBackgroundProcess> m_bus;
  int m_runs = 0;
};

TEST_F(ProgramTest, OpensCentredInsideTheWorkAreaUndecoratedLoadsTheHomePageAndEndsWithStatusZero) {
  // A hand-edited private.ini is put back to the built-in bytes at start.
  const std::string settings = m_root / "home/Documents/Orvane";
  g_mkdir_with_parents(settings.c_str(), 0700);
  WriteFile(settings + "/private.ini", "[Default]\r\ninv=999999\r\nmine=1\r\n");

  auto program = StartOnTestPortal();
  const std::string window = FindWindow(*program);
  ASSERT_FALSE(window.empty()) << program->Output();

  // Centred across the 1366 × 768 screen; 898 pixels would not fit above
  // the 24-pixel tray panel, so it is as tall as the work area, from its
  // top, with the caption bar on the screen.
  EXPECT_TRUE(WaitForGeometry(window, 169, 0, 1028, 744)) << Geometry(window).x << "," << Geometry(window).y;
  const std::string props = RunCommand({"xprop", "-id", window}).out;
  EXPECT_NE(props.find("WM_NAME(UTF8_STRING) = \"Orvane\""), std::string::npos) << props;
  // Motif hints: decorations given (flag 2), and none of them.
  EXPECT_NE(props.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0"), std::string::npos) << props;
  // A normal window, so it has a taskbar entry.
  EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << props;
  EXPECT_EQ(props.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << props;
  EXPECT_NE(props.find("_NET_WM_ICON(CARDINAL)"), std::string::npos);

  EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/portal") == 1; }));
  EXPECT_EQ(ReadFile(settings + "/private.ini"), std::string("[Default]\r\ninv=") + BuildConfig::kInviteCode + "\r\n");
  // The web process extension was found beside the program.
  EXPECT_TRUE(RunUntil([&] { return program->Output().find("Web extension ready") != std::string::npos; }))
      << program->Output();

  EXPECT_EQ(CloseAndWait(*program, window), 0) << program->Output();
}

TEST_F(ProgramTest, ASecondStartBringsTheRunningWindowForwardInstead) {
  auto first = StartOnTestPortal();
  const std::string window = FindWindow(*first);
  ASSERT_FALSE(window.empty()) << first->Output();
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/portal") == 1; }));
  RunCommand({"xdotool", "windowminimize", window});
  ASSERT_TRUE(RunUntil([&] { return Geometry(window).mapState != "IsViewable"; }));

  auto second = StartOnTestPortal();
  EXPECT_EQ(second->WaitForExit(15000), 0) << second->Output();
  EXPECT_TRUE(RunUntil([&] { return Geometry(window).mapState == "IsViewable"; }));
  EXPECT_TRUE(first->Running());
  // The second copy loaded nothing of its own.
  EXPECT_EQ(m_server.RequestCount("/portal"), 1);
  // The same options: nothing to say.
  EXPECT_EQ(second->Output().find("already running"), std::string::npos) << second->Output();

  EXPECT_EQ(CloseAndWait(*first, window), 0) << first->Output();
}

TEST_F(ProgramTest, ASecondStartWithOtherOptionsIsToldTheRunningCopyKeepsItsOwn) {
  m_server.AddPage("/other", "<title>Other</title><p>other</p>");
  auto first = StartOnTestPortal();
  const std::string window = FindWindow(*first);
  ASSERT_FALSE(window.empty()) << first->Output();
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/portal") == 1; }));
  RunCommand({"xdotool", "windowminimize", window});
  ASSERT_TRUE(RunUntil([&] { return Geometry(window).mapState != "IsViewable"; }));

  auto second = Start({"--trusted-origin", m_server.Origin(), "--home", m_server.Url("/other")});
  EXPECT_EQ(second->WaitForExit(15000), 0) << second->Output();
  EXPECT_NE(second->Output().find("orvane: Orvane is already running; it keeps the options it was started with "
                                  "(ignored here: --home, --trusted-origin)"),
            std::string::npos)
      << second->Output();
  // The running window comes forward, still on its own home page.
  EXPECT_TRUE(RunUntil([&] { return Geometry(window).mapState == "IsViewable"; }));
  EXPECT_TRUE(first->Running());
  // Time for a load the handover might have started to reach the server.
  RunFor(500);
  EXPECT_EQ(m_server.RequestCount("/other"), 0);
  EXPECT_EQ(m_server.RequestCount("/portal"), 1);
  EXPECT_EQ(first->Output().find("already running"), std::string::npos) << first->Output();

  EXPECT_EQ(CloseAndWait(*first, window), 0) << first->Output();
}

TEST_F(ProgramTest, StartsWithoutASessionBus) {
  m_env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (m_root / "no-bus-here");
  auto program = StartOnTestPortal();
  const std::string window = FindWindow(*program);
  ASSERT_FALSE(window.empty()) << program->Output();
  EXPECT_EQ(CloseAndWait(*program, window), 0) << program->Output();
}

TEST_F(ProgramTest, CookiesOfThePortalSurviveARestart) {
  m_server.AddPage("/portal", "<title>Portal</title>", "text/html; charset=utf-8",
                   {{"Set-Cookie", "session=kept-42; Max-Age=86400; Path=/"}});
  for (int run = 1; run <= 2; ++run) {
    auto program = StartOnTestPortal();
    const std::string window = FindWindow(*program);
    ASSERT_FALSE(window.empty()) << program->Output();
    ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/portal") == run; }));
    ASSERT_EQ(CloseAndWait(*program, window), 0) << program->Output();
  }
  ASSERT_EQ(m_server.Requests().size(), 2u);
  EXPECT_EQ(m_server.Requests()[0].cookie, "");
  EXPECT_EQ(m_server.Requests()[1].cookie, "session=kept-42");
  EXPECT_FALSE(ReadFile(m_root / "data/orvane/webkit/cookies.sqlite").empty());
}

TEST_F(ProgramTest, AnInstalledCopyFindsItsWebExtensionAndDesktopFiles) {
  const std::string prefix = m_root / "prefix";
  const CCommandResult install = RunCommand({"cmake", "--install", ORVANE_TEST_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.exitStatus, 0) << install.out;
  EXPECT_FALSE(ReadFile(prefix + "/share/applications/orvane.desktop").empty());
  EXPECT_FALSE(ReadFile(prefix + "/share/icons/hicolor/128x128/apps/orvane.png").empty());
  EXPECT_FALSE(ReadFile(prefix + "/share/icons/hicolor/48x48/apps/orvane.png").empty());

  auto program = Start({"--home", m_server.Url("/portal")}, {}, prefix + "/bin/orvane");
  const std::string window = FindWindow(*program);
  ASSERT_FALSE(window.empty()) << program->Output();
  EXPECT_TRUE(RunUntil([&] { return program->Output().find("Web extension ready") != std::string::npos; }))
      << program->Output();
  EXPECT_EQ(CloseAndWait(*program, window), 0) << program->Output();
}

TEST_F(ProgramTest, OnAScreenSmallerThanTheWindowItFillsTheScreen) {
  const std::string display = StartScreen("800x600x24");
  ASSERT_FALSE(display.empty());
  auto program = Start({"--home", m_server.Url("/portal")}, DisplayEnv(display));
  const std::string window = FindWindow(*program, display);
  ASSERT_FALSE(window.empty()) << program->Output();
  EXPECT_TRUE(WaitForGeometry(window, 0, 0, 800, 600, display))
      << Geometry(window, display).x << "," << Geometry(window, display).y << " "
      << Geometry(window, display).width << "x" << Geometry(window, display).height;
  EXPECT_EQ(CloseAndWait(*program, window, display), 0) << program->Output();
}

TEST_F(ProgramTest, TheBottomBarShowsItsButtonsHoversAndHidesTheWindow) {
  CBigScreenRun run = StartOnBigScreen({"--home", m_server.Url("/portal")});
  ASSERT_FALSE(run.window.empty());
  const std::string& display = run.display;
  const std::string& window = run.window;
  auto& program = run.program;
  // The client area lies inside the window's 2-pixel border.
  const int left = 286 + 2, top = 51 + 898 - 2 - 36, right = 286 + 1028 - 2;
  auto screenshot = [&](const std::string& name) { return Screenshot(name, display); };
  // The buttons stand edge to edge from the right edge, 16 pixels in.
  const SkinText::CFont font = SkinText::MakeFont(DialogTemplates::Get(DialogTemplates::kBottomBar).font);
  const int hideLeft = right - 16 - (SkinText::Extent(font.get(), "隐藏游戏(ALT+Q)").x + 32);
  const int siteLeft = hideLeft - (SkinText::Extent(font.get(), "官网").x + 32);

  auto before = screenshot("before");
  ASSERT_GT(before->Width(), 0);
  for (int x = left; x < right; x += 7) EXPECT_EQ(before->At(x, top), Opaque(1, 74, 151)) << x;
  EXPECT_EQ(before->At(right - 4, top + 36 - 4), Opaque(176, 176, 176));
  EXPECT_EQ(before->At(right - 16, top + 36 - 4), Opaque(176, 176, 176));
  EXPECT_EQ(before->At(right - 4, top + 36 - 16), Opaque(176, 176, 176));

  // Hovering "官网" changes its picture and turns its text black.
  RunCommand({"xdotool", "mousemove", std::to_string(siteLeft + 10), std::to_string(top + 18)},
             DisplayEnv(display));
  auto darkest = [&](const CPixelSurface& shot) {
    int darkest = 255;
    for (int y = top + 2; y < top + 34; ++y) {
      for (int x = siteLeft + 31; x < hideLeft; ++x) darkest = std::min<int>(darkest, shot.At(x, y).g);
    }
    return darkest;
  };
  std::unique_ptr<CPixelSurface> hovered;
  EXPECT_TRUE(RunUntil([&] {
    hovered = screenshot("hovered");
    return darkest(*hovered) < 60;
  })) << "the text did not turn black";
  EXPECT_GT(darkest(*before), 100) << "the text was not grey before";
  int changed = 0;
  for (int y = top + 8; y < top + 28; ++y) {
    for (int x = siteLeft + 8; x < siteLeft + 28; ++x) changed += !(before->At(x, y) == hovered->At(x, y));
  }
  EXPECT_GT(changed, 10) << "the icon did not change";

  // "隐藏游戏(ALT+Q)" hides the whole window.
  Click(hideLeft + 20, top + 18, display);
  EXPECT_TRUE(RunUntil([&] { return Geometry(window, display).mapState == "IsUnMapped"; }))
      << Geometry(window, display).mapState;
  EXPECT_TRUE(program->Running());
  program->Signal(SIGTERM);
  EXPECT_EQ(program->WaitForExit(15000), 0) << program->Output();
}

// The program on a screen of the test's own, large enough for the whole
// window at its first place (286, 51).
class BigScreenProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    m_run = StartOnBigScreen({"--home", m_server.Url("/portal")});
    ASSERT_FALSE(m_run.window.empty());
  }

  std::string GeometryText() {
    const CWindowGeometry g = Geometry(m_run.window, m_run.display);
    return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.width) + "x" +
           std::to_string(g.height);
  }
  // The points of a drag from a point, in equal steps.
  static std::vector<CPoint> Steps(CPoint from, int count, int dx, int dy) {
    std::vector<CPoint> points;
    for (int step = 1; step <= count; ++step) points.push_back(CPoint{from.x + dx * step, from.y + dy * step});
    return points;
  }

  CBigScreenRun m_run;
};

TEST_F(BigScreenProgramTest, TheFrameIsPaintedInItsTwoColours) {
  // The border, in window coordinates (0, 0)-(1028, 898).
  const std::string shotPath = m_root / "frame.png";
  const auto a = Opaque(1, 74, 151), b = Opaque(250, 251, 254);
  std::unique_ptr<CPixelSurface> shot;
  auto px = [&](int x, int y) { return shot->At(286 + x, 51 + y); };
  // Once the window has painted.
  ASSERT_TRUE(RunUntil([&] {
    RunCommand({"import", "-window", "root", shotPath}, DisplayEnv(m_run.display));
    shot = std::make_unique<CPixelSurface>(shotPath.c_str());
    return shot->Width() > 0 && px(0, 0) == a && px(500, 896) == b && px(500, 400) == Opaque(255, 255, 255);
  }));
  for (int x : {0, 500, 1027}) {
    EXPECT_EQ(px(x, 0), a) << x;
    EXPECT_EQ(px(x, 897), a) << x;
  }
  for (int y : {1, 30, 61}) {
    EXPECT_EQ(px(1, y), a) << y;
    EXPECT_EQ(px(1026, y), a) << y;
  }
  for (int y : {62, 400, 859, 861, 896}) {
    EXPECT_EQ(px(1, y), b) << y;
    EXPECT_EQ(px(1026, y), b) << y;
  }
  EXPECT_EQ(px(1, 898 - 38), a);
  EXPECT_EQ(px(1026, 898 - 38), a);
  EXPECT_EQ(px(500, 896), b);
}

// A drag on the caption bar moves the window; one on the bottom-right
// border resizes it, and not below 1028 × 898.
TEST_F(BigScreenProgramTest, DragsOnTheCaptionBarAndTheBorderMoveAndResizeTheWindow) {
  // Until the engine has the page's first picture, a press on the window
  // may wait for it.
  ASSERT_TRUE(RunUntil([&] { return Screenshot("page", m_run.display)->At(286 + 500, 51 + 400) == Opaque(255, 255, 255); }));
  const CPoint onCaption{286 + 600, 51 + 30};
  ASSERT_TRUE(Drag(m_run.window, onCaption, Steps(onCaption, 5, 20, 8), {386, 91, 1028, 898}, m_run.display))
      << GeometryText();
  const CPoint corner{386 + 1027, 91 + 897};
  ASSERT_TRUE(Drag(m_run.window, corner, Steps(corner, 5, 10, 1), {386, 91, 1078, 903}, m_run.display))
      << GeometryText();
  const CPoint biggerCorner{386 + 1077, 91 + 902};
  ASSERT_TRUE(Drag(m_run.window, biggerCorner, Steps(biggerCorner, 5, -40, -40), {386, 91, 1028, 898}, m_run.display))
      << GeometryText();
}

// A double press on the caption bar maximises to the work area (the whole
// screen here: no panels), a second one restores.
TEST_F(BigScreenProgramTest, ADoublePressOnTheCaptionBarMaximisesAndRestores) {
  auto at = [](int n) { return std::to_string(n); };
  XdoTool({"mousemove", at(286 + 700), at(51 + 20), "click", "--repeat", "2", "--delay", "80", "1"}, m_run.display);
  ASSERT_TRUE(WaitForGeometry(m_run.window, 0, 0, 1600, 1000, m_run.display)) << GeometryText();
  XdoTool({"mousemove", at(700), at(20), "click", "--repeat", "2", "--delay", "80", "1"}, m_run.display);
  ASSERT_TRUE(WaitForGeometry(m_run.window, 286, 51, 1028, 898, m_run.display)) << GeometryText();
}

TEST_F(BigScreenProgramTest, TheCloseButtonEndsTheProgram) {
  Click(286 + 1028 - 2 - 16, 51 + 2 + 8, m_run.display);
  EXPECT_EQ(m_run.program->WaitForExit(15000), 0) << m_run.program->Output();
}

// A game's toolbar on the big screen, its game shown.
class ToolbarProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SetSinkMuted(false);
    ServeAPortalThatOpensAGame();
    m_run = StartOnBigScreen({"--home", m_server.Url("/portal")});
    ASSERT_FALSE(m_run.window.empty());
    ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/game") == 1; }));
    RunFor(500);
    m_before = Shot("before");
  }
  void TearDown() override { SetSinkMuted(false); }

  std::unique_ptr<CPixelSurface> Shot(const std::string& name) { return Screenshot(name, m_run.display); }
  // The pixels of r that differ between two pictures.
  static int Differs(const CPixelSurface& a, const CPixelSurface& b, const CRect& r) {
    int changed = 0;
    for (int y = r.y; y < r.Bottom(); ++y) {
      for (int x = r.x; x < r.Right(); ++x) changed += !(a.At(x, y) == b.At(x, y));
    }
    return changed;
  }
  // The pointer away from the toolbar, so no button is hovered.
  void PointerAway() { XdoTool({"mousemove", "1000", "700"}, m_run.display); }
  bool MuteLooksMuted(const std::string& name, int timeoutMs = 15000) {
    return RunUntil([&] { return Differs(*m_before, *Shot(name), kMute) > 10; }, timeoutMs);
  }
  bool MuteLooksAsBefore(const std::string& name, int timeoutMs = 15000) {
    return RunUntil([&] { return Differs(*m_before, *Shot(name), kMute) == 0; }, timeoutMs);
  }
  void ClickTab(int left) { Click(288 + left, 53 + 44, m_run.display); }

  // The toolbar sits at the top of the game's area, below the caption bar.
  static constexpr int kToolbarTop = 51 + 2 + 60;
  static constexpr CRect kMute{288 + 110, kToolbarTop + 2, 90, 26};
  CBigScreenRun m_run;
  std::unique_ptr<CPixelSurface> m_before;
};

TEST_F(ToolbarProgramTest, TheMuteButtonMutesTheSinkAndShowsItsState) {
  Click(kMute.x + 12, kMute.y + 13, m_run.display);
  ASSERT_TRUE(RunUntil(SinkMuted)) << "the sink was not muted";
  PointerAway();
  EXPECT_TRUE(MuteLooksMuted("muted")) << "the mute button did not change its picture";
  Click(kMute.x + 12, kMute.y + 13, m_run.display);
  EXPECT_TRUE(RunUntil([&] { return !SinkMuted(); }));
}

// Muted elsewhere while the home page is shown: the button shows it as soon
// as its game is shown again; muted and unmuted elsewhere while the game is
// shown, it follows within a second.
TEST_F(ToolbarProgramTest, TheMuteButtonFollowsTheSinkChangedElsewhere) {
  ClickTab(235);
  RunFor(300);
  SetSinkMuted(true);
  ClickTab(390);
  PointerAway();
  EXPECT_TRUE(MuteLooksMuted("muted-elsewhere")) << "the mute button did not show the sink's state";
  SetSinkMuted(false);
  ClickTab(235);
  RunFor(300);
  ClickTab(390);
  PointerAway();
  EXPECT_TRUE(MuteLooksAsBefore("unmuted-elsewhere"));

  SetSinkMuted(true);
  EXPECT_TRUE(MuteLooksMuted("muted-while-shown", 1000)) << "the mute button did not follow the sink while shown";
  SetSinkMuted(false);
  EXPECT_TRUE(MuteLooksAsBefore("unmuted-while-shown", 1000));
}

// Full screen: the window takes the work area (the whole screen here), the
// bars go, and the toolbar stays at the top with the button relabelled.
TEST_F(ToolbarProgramTest, TheFullScreenButtonKeepsTheToolbarAndIsRelabelled) {
  Click(288 + 380 + 12, kToolbarTop + 15, m_run.display);
  ASSERT_TRUE(WaitForGeometry(m_run.window, 0, 0, 1600, 1000, m_run.display));
  PointerAway();
  std::unique_ptr<CPixelSurface> full;
  EXPECT_TRUE(RunUntil([&] {
    full = Shot("full");
    // No caption bar at the top, no bottom bar at the foot: the toolbar's
    // near-white strip, then the game.
    return full->At(800, 10).b > 200 && full->At(800, 995) == Opaque(0x20, 0x20, 0x20);
  }));
  const CRect fullScreenButton{2 + 380, 2 + 2, 90, 26};
  EXPECT_GT(LabelInk(*full, fullScreenButton), LabelInk(*m_before, CRect{288 + 380, kToolbarTop + 2, 90, 26}) * 3 / 2);
  Click(fullScreenButton.x + 12, fullScreenButton.y + 13, m_run.display);
  ASSERT_TRUE(WaitForGeometry(m_run.window, 286, 51, 1028, 898, m_run.display));
  m_run.program->Signal(SIGTERM);
  EXPECT_EQ(m_run.program->WaitForExit(15000), 0) << m_run.program->Output();
}

// The program on the test portal, with one game open and shown, at its
// first place on the session's screen of 1366 × 768 with a panel.
class GameProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Not where a tray icon will be: its tooltip would come up.
    XdoTool({"mousemove", "700", "400"});
    ServePortalWithAGame();
    m_program = StartOnTestPortal();
    m_window = FindWindow(*m_program);
    ASSERT_FALSE(m_window.empty()) << m_program->Output();
    ASSERT_TRUE(WaitForGeometry(m_window, 169, 0, 1028, 744));
    ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/game") == 1; }));
  }

  bool Shown() { return Geometry(m_window).mapState == "IsViewable"; }
  bool Hidden() { return Geometry(m_window).mapState == "IsUnMapped"; }
  bool AtItsFirstPlace() { return WaitForGeometry(m_window, 169, 0, 1028, 744); }
  bool Maximised() { return WaitForGeometry(m_window, 0, 0, 1366, 744); }

  // The tray icon: the program's small window that the tray shows, once
  // the tray has put it in its place (it stays there for half a second).
  ::testing::AssertionResult FindTrayIcon() {
    auto iconAt = [&] {
      CWindowGeometry at;
      const std::string ids =
          RunCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(m_program->Pid()), "--class", ""})
              .out;
      std::istringstream lines(ids);
      for (std::string id; std::getline(lines, id);) {
        const CWindowGeometry g = Geometry(id);
        if (g.width >= 16 && g.width <= 48 && g.height >= 16 && g.height <= 48 && g.mapState == "IsViewable") at = g;
      }
      return CRect{at.x, at.y, at.width, at.height};
    };
    CRect at;
    const bool settled = RunUntil([&] {
      at = iconAt();
      if (at.width == 0) return false;
      RunFor(500);
      return iconAt() == at;
    });
    if (!settled) return ::testing::AssertionFailure() << "no tray icon was embedded";
    m_icon = CPoint{at.x + at.width / 2, at.y + at.height / 2};
    return ::testing::AssertionSuccess();
  }
  void DoubleClickTrayIcon() {
    XdoTool({"mousemove", std::to_string(m_icon.x), std::to_string(m_icon.y)});
    RunFor(300);
    XdoTool({"click", "--repeat", "2", "--delay", "80", "1"});
  }
  // Chooses the tray menu's entry at position item (1: "关闭", 2: "恢复",
  // 3: "最大化") with the keyboard.
  ::testing::AssertionResult ChooseInTrayMenu(int item) {
    if (!OpenMenu(*m_program, [&] { Click(m_icon.x, m_icon.y, "", 3); })) {
      return ::testing::AssertionFailure() << "the tray menu did not open";
    }
    std::vector<std::string> keys{"key"};
    for (int i = 0; i < item; ++i) keys.push_back("Down");
    keys.push_back("Return");
    XdoTool(keys);
    return ::testing::AssertionSuccess();
  }
  bool AboutBoxShown() {
    return !RunCommand({"xdotool", "search", "--onlyvisible", "--name", "^关于 Orvane$"}).out.empty();
  }

  std::unique_ptr<CBackgroundProcess> m_program;
  std::string m_window;
  CPoint m_icon;
};

TEST_F(GameProgramTest, TheBossKeyHidesTheWholeWindowAndShowsItAgainAsItWas) {
  PressKey("alt+q");
  ASSERT_TRUE(RunUntil([&] { return Hidden(); }));
  PressKey("alt+q");
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));
  EXPECT_TRUE(AtItsFirstPlace());
}

TEST_F(GameProgramTest, TheTrayMenuMaximisesAndADoubleClickOnTheIconRestores) {
  ASSERT_TRUE(FindTrayIcon());
  ASSERT_TRUE(ChooseInTrayMenu(3));
  ASSERT_TRUE(Maximised()) << Geometry(m_window).width << "x" << Geometry(m_window).height;
  DoubleClickTrayIcon();
  EXPECT_TRUE(AtItsFirstPlace());
}

// "恢复" shows a window hidden by ALT+Q, restored to its first place.
TEST_F(GameProgramTest, TheTrayMenusRestoreShowsAHiddenWindowRestored) {
  ASSERT_TRUE(FindTrayIcon());
  ASSERT_TRUE(ChooseInTrayMenu(3));
  ASSERT_TRUE(Maximised());
  PressKey("alt+q");
  ASSERT_TRUE(RunUntil([&] { return Hidden(); }));
  ASSERT_TRUE(ChooseInTrayMenu(2));
  EXPECT_TRUE(RunUntil([&] { return Shown(); }));
  EXPECT_TRUE(AtItsFirstPlace());
}

// A double-click on the icon brings back a window hidden by ALT+Q or by the
// bottom bar's button where it was, as every tray program's icon does;
// ALT+Q hides it again afterwards.
TEST_F(GameProgramTest, ADoubleClickOnTheTrayIconBringsAHiddenWindowBackWhereItWas) {
  ASSERT_TRUE(FindTrayIcon());
  ASSERT_TRUE(ChooseInTrayMenu(3));
  ASSERT_TRUE(Maximised());
  PressKey("alt+q");
  ASSERT_TRUE(RunUntil([&] { return Hidden(); }));
  DoubleClickTrayIcon();
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));
  EXPECT_TRUE(Maximised());
  PressKey("alt+q");
  ASSERT_TRUE(RunUntil([&] { return Hidden(); }));
  PressKey("alt+q");
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));

  // The bottom bar's "隐藏游戏(ALT+Q)", at the foot of the maximised window.
  Click(1366 - 2 - 16 - 60, 744 - 2 - 18);
  ASSERT_TRUE(RunUntil([&] { return Hidden(); }));
  DoubleClickTrayIcon();
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));
  EXPECT_TRUE(Maximised());
}

// A message box that was up hides with the window and comes back with it
// on the icon's double-click.
TEST_F(GameProgramTest, ADoubleClickOnTheTrayIconBringsBackTheBoxThatWasUp) {
  ASSERT_TRUE(FindTrayIcon());
  Click(171 + 315 + 139, 2 + 28 + 10);
  ASSERT_TRUE(WaitForMessageBox(*m_program)) << "no question for the tab's close button";
  PressKey("alt+q");
  ASSERT_TRUE(RunUntil([&] { return MappedWindowsBesidesTheTrayIcon(*m_program).empty(); }));
  DoubleClickTrayIcon();
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));
  EXPECT_TRUE(AtItsFirstPlace());
  EXPECT_TRUE(WaitForMessageBox(*m_program)) << "the box did not come back";
  PressKey("Escape");
  EXPECT_TRUE(WaitForMessageBox(*m_program, false));
}

// Full screen from the game's toolbar, left by a double-click on the icon:
// the toolbar's button says "全屏" again.
TEST_F(GameProgramTest, ADoubleClickOnTheTrayIconLeavesTheToolbarsFullScreen) {
  ASSERT_TRUE(FindTrayIcon());
  const CRect fullScreenButton{171 + 380, 62 + 2, 90, 26};
  XdoTool({"mousemove", "700", "400"});
  RunFor(300);
  const std::unique_ptr<CPixelSurface> normal = Screenshot("normal");
  Click(fullScreenButton.x + 12, fullScreenButton.y + 13);
  ASSERT_TRUE(Maximised());
  DoubleClickTrayIcon();
  ASSERT_TRUE(AtItsFirstPlace());
  XdoTool({"mousemove", "700", "400"});
  EXPECT_TRUE(RunUntil([&] {
    const int ink = LabelInk(*Screenshot("left"), fullScreenButton);
    return ink == LabelInk(*normal, fullScreenButton);
  })) << "the full-screen button did not go back to its label";
}

// The about box from the system menu of the maximised window's caption bar
// hides with the window on ALT+Q, and comes back with it.
TEST_F(GameProgramTest, TheBossKeyHidesTheAboutBoxWithTheWindowAndShowsItAgain) {
  ASSERT_TRUE(FindTrayIcon());
  ASSERT_TRUE(ChooseInTrayMenu(3));
  ASSERT_TRUE(Maximised());
  ASSERT_TRUE(OpenMenu(*m_program, [] { Click(1366 - 2 - 125 + 14, 16); })) << "the system menu did not open";
  XdoTool({"key", "Down", "Down", "Down", "Return"});
  EXPECT_TRUE(RunUntil([&] { return AboutBoxShown(); }));
  PressKey("alt+q");
  EXPECT_TRUE(RunUntil([&] { return MappedWindowsBesidesTheTrayIcon(*m_program).empty(); }))
      << testing::PrintToString(MappedWindowsBesidesTheTrayIcon(*m_program));
  PressKey("alt+q");
  EXPECT_TRUE(RunUntil([&] { return AboutBoxShown(); })) << "the about box did not come back";
  PressKey("Return");
  EXPECT_TRUE(RunUntil([&] { return !AboutBoxShown(); }));
}

TEST_F(GameProgramTest, TheTrayMenusCloseEndsTheProgram) {
  ASSERT_TRUE(FindTrayIcon());
  ASSERT_TRUE(ChooseInTrayMenu(1));
  EXPECT_EQ(m_program->WaitForExit(15000), 0) << m_program->Output();
}

enum class Menu { System, Tools, Tray };

struct BossKeyMenuCase {
  const char* name;
  Menu menu;
  friend void PrintTo(const BossKeyMenuCase& c, std::ostream* os) { *os << c.name; }
};

class BossKeyMenuTest : public GameProgramTest, public testing::WithParamInterface<BossKeyMenuCase> {};

// A menu holds the keyboard, so the key grab never fires while one is up:
// the menu passes ALT+Q on. One press closes the menu and hides the
// program; the next shows it with no menu, and the bars answer.
TEST_P(BossKeyMenuTest, ALTQWithAMenuOpenClosesItAndHidesTheProgramInOnePress) {
  const int right = 169 + 1028 - 2, top = 2;
  switch (GetParam().menu) {
    case Menu::System:
      ASSERT_TRUE(OpenMenu(*m_program, [&] { Click(right - 111, top + 14); })) << "the system menu did not open";
      break;
    case Menu::Tools:
      ASSERT_TRUE(OpenMenu(*m_program, [&] { Click(right - 60, top + 60 + 15); })) << "the tools menu did not open";
      break;
    case Menu::Tray:
      ASSERT_TRUE(FindTrayIcon());
      ASSERT_TRUE(OpenMenu(*m_program, [&] { Click(m_icon.x, m_icon.y, "", 3); })) << "the tray menu did not open";
      break;
  }
  PressKey("alt+q");
  EXPECT_TRUE(RunUntil([&] { return Hidden() && !MenuShown(*m_program); })) << "the menu stayed, or the window";
  PressKey("alt+q");
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));
  EXPECT_TRUE(AtItsFirstPlace());
  EXPECT_FALSE(MenuShown(*m_program));
  // The bars answer: the home tab, then the bottom bar's hide button.
  Click(171 + 160 + 75, top + 28 + 16);
  EXPECT_TRUE(RunUntil([&] { return Screenshot("home")->At(700, 400) == Opaque(0xf0, 0xf0, 0xf0); }));
  Click(right - 16 - 40, 744 - 2 - 18);
  EXPECT_TRUE(RunUntil([&] { return Hidden(); }));
}

INSTANTIATE_TEST_SUITE_P(Menus, BossKeyMenuTest,
                         testing::Values(BossKeyMenuCase{"TheCaptionBarsMenu", Menu::System},
                                         BossKeyMenuCase{"TheToolbarsToolsMenu", Menu::Tools},
                                         BossKeyMenuCase{"TheTraysMenu", Menu::Tray}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every button of the caption bar, a tab and a tab's close button answer a
// hand's click every time in the normal window (the press is the bar's and
// never starts a window move), and the keyboard follows the page shown.
class CaptionBarProgramTest : public GameProgramTest {
 protected:
  void SetUp() override {
    GameProgramTest::SetUp();
    ASSERT_TRUE(WaitForPage(kGame));
  }
  bool WaitForPage(const CPixelSurface::Pixel& colour) {
    return RunUntil([&] { return Screenshot("page")->At(700, 400) == colour; }, 5000);
  }
  bool WaitForKey(const std::string& request, int count) {
    return RunUntil([&] { return m_server.RequestCount(request) == count; });
  }

  static constexpr CPixelSurface::Pixel kGame{0x20, 0x20, 0x20, 255};
  static constexpr CPixelSurface::Pixel kPortal{0xf0, 0xf0, 0xf0, 255};
  // The client area's right edge and top, on the screen; tabs stand on the
  // bar's bottom edge from x = 160, every 155 pixels.
  static constexpr int kRight = 169 + 1028 - 2, kTop = 2;
  static constexpr int kHomeTab = 171 + 160 + 75, kGameTab = 171 + 315 + 75, kTabY = kTop + 28 + 16;
  static constexpr CPoint kGameTabClose{171 + 315 + 139, kTop + 28 + 10};
};

TEST_F(CaptionBarProgramTest, ANewGameHasTheKeysAndTheTabsSwitchThePageAndTheKeys) {
  PressKey("Up");
  EXPECT_TRUE(WaitForKey("/game-key-ArrowUp", 1)) << "the game did not receive the key";
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Click(kHomeTab, kTabY);
    ASSERT_TRUE(WaitForPage(kPortal));
    PressKey("Down");
    EXPECT_TRUE(WaitForKey("/portal-key-ArrowDown", round));
    Click(kGameTab, kTabY);
    ASSERT_TRUE(WaitForPage(kGame));
    PressKey("Down");
    EXPECT_TRUE(WaitForKey("/game-key-ArrowDown", round));
  }
}

TEST_F(CaptionBarProgramTest, MaximiseRestoreAndMinimiseAnswerEveryClick) {
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Maximise, and restore from the maximised window's own button.
    Click(kRight - 46, kTop + 8);
    ASSERT_TRUE(Maximised());
    Click(1366 - 2 - 46, kTop + 8);
    ASSERT_TRUE(AtItsFirstPlace());
    // Minimise; the taskbar (here: the window manager) brings it back.
    Click(kRight - 73, kTop + 8);
    ASSERT_TRUE(RunUntil([&] { return Hidden(); }));
    XdoTool({"windowactivate", m_window});
    ASSERT_TRUE(RunUntil([&] { return Shown(); }));
  }
}

TEST_F(CaptionBarProgramTest, TheSystemMenusAboutBoxOpensAndClosesAndTheGameHasTheKeysAfter) {
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(OpenMenu(*m_program, [&] { Click(kRight - 111, kTop + 14); })) << "the system menu did not open";
    PressKey("Down");
    PressKey("Down");
    PressKey("Down");
    PressKey("Return");
    ASSERT_TRUE(RunUntil([&] { return AboutBoxShown(); })) << "the system menu did not open the about box";
    PressKey("Return");
    ASSERT_TRUE(RunUntil([&] { return !AboutBoxShown(); }));
    PressKey("Left");
    EXPECT_TRUE(WaitForKey("/game-key-ArrowLeft", round)) << "the keys did not come back to the game";
  }
}

TEST_F(CaptionBarProgramTest, ATabsCloseButtonAsksFirstAndEscKeepsTheGame) {
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Click(kGameTabClose.x, kGameTabClose.y);
    ASSERT_TRUE(WaitForMessageBox(*m_program)) << "no question for the tab's close button";
    PressKey("Escape");
    ASSERT_TRUE(WaitForMessageBox(*m_program, false));
    EXPECT_TRUE(WaitForPage(kGame));
  }
}

// Two single clicks on one pixel of the bar, seconds apart, with the
// pointer gone and come back between them, are no double press.
TEST_F(CaptionBarProgramTest, TwoClicksSecondsApartAreNoDoublePress) {
  Click(800, kTop + 15);
  XdoTool({"mousemove", "700", "400"});
  RunFor(1500);
  Click(800, kTop + 15);
  RunFor(1000);
  EXPECT_TRUE(AtItsFirstPlace());
}

// F11 enters and leaves full screen; F5 loads the game again, which keeps
// the keys; the page never sees either.
TEST_F(CaptionBarProgramTest, FunctionKeysAreTheProgramsAndTheGameKeepsTheKeysAfterAReload) {
  PressKey("F11");
  EXPECT_TRUE(Maximised());
  PressKey("F11");
  EXPECT_TRUE(AtItsFirstPlace());
  PressKey("F5");
  EXPECT_TRUE(WaitForKey("/game-ready", 2));
  PressKey("Right");
  EXPECT_TRUE(WaitForKey("/game-key-ArrowRight", 1));
  EXPECT_EQ(m_server.RequestCount("/game-key-F5") + m_server.RequestCount("/game-key-F11"), 0);
}

TEST_F(CaptionBarProgramTest, TheBossKeyHidesAMessageBoxWithTheWindowAndShowsItAgain) {
  Click(kGameTabClose.x, kGameTabClose.y);
  ASSERT_TRUE(WaitForMessageBox(*m_program));
  PressKey("alt+q");
  EXPECT_TRUE(RunUntil([&] { return MappedWindowsBesidesTheTrayIcon(*m_program).empty(); }))
      << testing::PrintToString(MappedWindowsBesidesTheTrayIcon(*m_program));
  PressKey("alt+q");
  EXPECT_TRUE(WaitForMessageBox(*m_program)) << "the message box did not come back";
  PressKey("Escape");
  ASSERT_TRUE(WaitForMessageBox(*m_program, false));
}

TEST_F(CaptionBarProgramTest, TheCloseButtonEndsTheProgram) {
  Click(kRight - 16, kTop + 8);
  EXPECT_EQ(m_program->WaitForExit(15000), 0) << m_program->Output();
}

// A game that uses what games use: its own full screen, keys, and a save
// when it is left (a beacon to its server and a value in its storage).
class PlayedGameProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    XdoTool({"mousemove", "700", "400"});
    m_server.AddPage("/portal", "<title>Portal</title><body style='background:#f0f0f0'><script>"
                                "if (!sessionStorage.opened) {"
                                "  sessionStorage.opened = 1;"
                                "  external.OnOpenNewGame(location.origin + '/game');"
                                "}</script>");
    m_server.AddPage("/game", "<title>Game</title><body style='margin:0;background:#202020'>"
                              "<div id='stage' style='width:100vw;height:100vh;background:#202020'>"
                              "<button style='position:fixed;left:100px;top:100px;width:200px;height:80px'"
                              " onclick='stage.requestFullscreen()'>full</button></div><script>"
                              "onresize = () => fetch('/game-width-' + innerWidth);"
                              "addEventListener('unload', () => {"
                              "  navigator.sendBeacon('/saved', 'score=42'); localStorage.save = 'score-42'; });"
                              "fetch('/game-ready-' + (localStorage.save || 'none'));</script>");
  }
  std::unique_ptr<CBackgroundProcess> StartAndWaitForTheGame(const std::string& stored) {
    auto program = StartOnTestPortal();
    m_window = FindWindow(*program);
    EXPECT_FALSE(m_window.empty()) << program->Output();
    EXPECT_TRUE(WaitForGeometry(m_window, 169, 0, 1028, 744));
    EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/game-ready-" + stored) == 1; }))
        << "the game did not start with " << stored;
    return program;
  }
  bool ScreenShows(CPoint at, const CPixelSurface::Pixel& colour) {
    return RunUntil([&] { return Screenshot("screen")->At(at.x, at.y) == colour; }, 5000);
  }

  std::string m_window;
};

TEST_F(PlayedGameProgramTest, AGameTakesTheWholeScreenZoomsSwitchesAndSavesWhenItsTabIsClosed) {
  auto program = StartAndWaitForTheGame("none");
  const auto game = Opaque(0x20, 0x20, 0x20), portal = Opaque(0xf0, 0xf0, 0xf0);
  // The game's own full-screen button, clicked by a hand: the whole screen,
  // panel included, and no chrome at all.
  Click(171 + 200, 62 + 30 + 140);
  ASSERT_TRUE(WaitForGeometry(m_window, 0, 0, 1366, 768));
  EXPECT_TRUE(RunUntil([&] {
    const auto shot = Screenshot("full");
    return shot->At(2, 2) == game && shot->At(1363, 2) == game && shot->At(2, 765) == game &&
           shot->At(1363, 765) == game && shot->At(700, 35) == game;
  })) << "the page does not fill the screen";
  PressKey("Escape");
  ASSERT_TRUE(WaitForGeometry(m_window, 169, 0, 1028, 744));
  EXPECT_TRUE(ScreenShows(CPoint{169, 0}, Opaque(1, 74, 151))) << "the frame did not come back";

  // Ctrl+plus: the page, 1024 pixels wide, is shown at 110 %: 930 of its
  // own pixels wide.
  PressKey("ctrl+plus");
  EXPECT_TRUE(RunUntil([&] {
    return m_server.RequestCount("/game-width-930") + m_server.RequestCount("/game-width-931") > 0;
  })) << "the game was not zoomed to 110 %";
  // Ctrl+Tab: the home tab, and back.
  PressKey("ctrl+Tab");
  EXPECT_TRUE(ScreenShows(CPoint{700, 400}, portal));
  PressKey("ctrl+Tab");
  EXPECT_TRUE(ScreenShows(CPoint{700, 400}, game));

  // Ctrl+W, and Enter for the question's 是: the game saves as it goes.
  PressKey("ctrl+w");
  ASSERT_TRUE(WaitForMessageBox(*program)) << "no question";
  PressKey("Return");
  EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/saved") == 1; })) << "the game did not save";
  EXPECT_TRUE(ScreenShows(CPoint{700, 400}, portal));
  // The program goes on.
  RunFor(2000);
  ASSERT_TRUE(program->Running()) << program->Output();
  EXPECT_EQ(CloseAndWait(*program, m_window), 0) << program->Output();
}

// Closing the program lets its games save too; what they stored is there
// at the next start.
TEST_F(PlayedGameProgramTest, ClosingTheProgramLetsTheGameSaveAndItsStorageOutlivesTheRestart) {
  auto program = StartAndWaitForTheGame("none");
  EXPECT_EQ(CloseAndWait(*program, m_window), 0) << program->Output();
  EXPECT_EQ(m_server.RequestCount("/saved"), 1) << "the game did not save as the program ended";
  auto again = StartAndWaitForTheGame("score-42");
  EXPECT_EQ(CloseAndWait(*again, m_window), 0) << again->Output();
}

// A request to end (a desktop's logout, kill) ends the program the usual
// way, also while a message box waits for its answer.
TEST_F(ProgramTest, SigtermWhileTheLimitBoxIsUpEndsTheProgramWithStatusZero) {
  std::string opens;
  for (int game = 1; game <= 5; ++game) {
    m_server.AddPage("/g" + std::to_string(game), "<title>Game " + std::to_string(game) + "</title>");
    opens += "external.OnOpenNewGame(location.origin + '/g" + std::to_string(game) + "');";
  }
  m_server.AddPage("/portal", "<title>Portal</title><script>" + opens + "</script>");
  auto program = StartOnTestPortal();
  const std::string window = FindWindow(*program);
  ASSERT_FALSE(window.empty()) << program->Output();
  ASSERT_TRUE(WaitForMessageBox(*program)) << "the limit box did not come up";
  program->Signal(SIGTERM);
  EXPECT_EQ(program->WaitForExit(15000), 0) << program->Output();
}

// One object as a screen reader reads it through the accessibility bus.
struct CAccessibleObject {
  std::string path;  // Child indices from the application down, "/"-separated.
  std::string role, name, states, actions;
  CRect extents;     // On the screen.
  bool Has(const std::string& state) const { return ("," + states + ",").find("," + state + ",") != std::string::npos; }
  bool Inside(const CAccessibleObject& parent) const { return path.rfind(parent.path + "/", 0) == 0; }
};

// Reads the program through the accessibility bus with the probe that
// stands in for a screen reader; nothing while the program is not on it.
std::vector<CAccessibleObject> ReadAccessibly(const CBackgroundProcess& program,
                                              const std::map<std::string, std::string>& env) {
  const CCommandResult r =
      RunCommand({"/usr/bin/python3", ORVANE_TEST_ATSPI_PROBE, "dump", std::to_string(program.Pid())}, env);
  std::vector<CAccessibleObject> objects;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() != 6) continue;
    CRect box;
    std::sscanf(fields[5].c_str(), "%d,%d,%d,%d", &box.x, &box.y, &box.width, &box.height);
    objects.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], box});
  }
  return objects;
}

const CAccessibleObject* FindAccessible(const std::vector<CAccessibleObject>& objects, const std::string& role,
                                        const std::string& name) {
  for (const CAccessibleObject& object : objects) {
    if (object.role == role && object.name == name) return &object;
  }
  return nullptr;
}

TEST_F(ProgramTest, AScreenReaderFindsTheToolbarsButtonsHearsMuteAndEntersFullScreen) {
  SetSinkMuted(false);
  ServeAPortalThatOpensAGame();
  const std::string display = StartScreen("1600x1000x24");
  ASSERT_FALSE(display.empty());
  // The accessibility bus of this screen and this test's session bus, which
  // the program and the reader find through either.
  const std::map<std::string, std::string> env{{"DISPLAY", display},
                                               {"DBUS_SESSION_BUS_ADDRESS", m_env["DBUS_SESSION_BUS_ADDRESS"]}};
  CBackgroundProcess accessibilityBus({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, env,
                                      m_root / "accessibility-bus");
  ASSERT_TRUE(RunUntil([&] {
    return RunCommand({"xprop", "-root", "AT_SPI_BUS"}, env).out.find("unix:") != std::string::npos;
  })) << accessibilityBus.Output();
  // The test session keeps every other program off the accessibility bus.
  auto program = Start({"--home", m_server.Url("/portal")}, {{"DISPLAY", display}, {"NO_AT_BRIDGE", "0"}});
  const std::string window = FindWindow(*program, display);
  ASSERT_FALSE(window.empty()) << program->Output();
  ASSERT_TRUE(WaitForGeometry(window, 286, 51, 1028, 898, display));
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/game") == 1; }));

  // The toolbar and its buttons, left to right, by role and name.
  std::vector<CAccessibleObject> objects;
  auto toolbarButtons = [&] {
    std::vector<std::string> found;
    const CAccessibleObject* toolbar = FindAccessible(objects, "tool bar", "游戏工具栏");
    for (const CAccessibleObject& object : objects) {
      if (toolbar && object.Inside(*toolbar)) found.push_back(object.role + " " + object.name);
    }
    return found;
  };
  const std::vector<std::string> expected{
      "push button 清理缓存", "toggle button 一键静音", "push button 增加音量",
      "push button 减少音量", "toggle button 全屏",     "push button 充值",
      "push button 刷新",     "push button 客服",       "push button 工具"};
  ASSERT_TRUE(RunUntil([&] {
    objects = ReadAccessibly(*program, env);
    return toolbarButtons() == expected;
  })) << testing::PrintToString(toolbarButtons());
  const CAccessibleObject mute = *FindAccessible(objects, "toggle button", "一键静音");
  EXPECT_FALSE(mute.Has("checked"));
  EXPECT_TRUE(mute.Has("checkable"));
  EXPECT_EQ(mute.actions, "click");
  // Where the button is drawn, below the caption bar.
  EXPECT_EQ(mute.extents, (CRect{288 + 110, 51 + 2 + 60 + 2, 90, 26}));
  // The tabs, in their list, the game's current.
  const CAccessibleObject* tabs = FindAccessible(objects, "page tab list", "已打开的页面");
  ASSERT_NE(tabs, nullptr);
  const CAccessibleObject* gameTab = FindAccessible(objects, "page tab", "Game");
  ASSERT_NE(gameTab, nullptr);
  EXPECT_TRUE(gameTab->Inside(*tabs));
  EXPECT_TRUE(gameTab->Has("selected"));
  EXPECT_NE(FindAccessible(objects, "push button", "关闭标签页"), nullptr);

  // A click where the reader says the button is mutes, and the reader hears
  // the button checked.
  Click(mute.extents.x + 12, mute.extents.y + 13, display);
  EXPECT_TRUE(RunUntil(SinkMuted)) << "the sink was not muted";
  EXPECT_TRUE(RunUntil([&] {
    const auto now = ReadAccessibly(*program, env);
    const CAccessibleObject* button = FindAccessible(now, "toggle button", "一键静音");
    return button && button->Has("checked");
  })) << "the reader did not hear the mute button checked";
  Click(mute.extents.x + 12, mute.extents.y + 13, display);
  EXPECT_TRUE(RunUntil([&] { return !SinkMuted(); }));
  EXPECT_TRUE(RunUntil([&] {
    const auto now = ReadAccessibly(*program, env);
    const CAccessibleObject* button = FindAccessible(now, "toggle button", "一键静音");
    return button && !button->Has("checked");
  }));

  // The full-screen button's action, with no mouse: full screen, and the
  // button reads as its way back.
  const CCommandResult act = RunCommand(
      {"/usr/bin/python3", ORVANE_TEST_ATSPI_PROBE, "do", std::to_string(program->Pid()), "toggle button", "全屏",
       "click"},
      env);
  EXPECT_EQ(act.exitStatus, 0) << act.out;
  EXPECT_TRUE(WaitForGeometry(window, 0, 0, 1600, 1000, display));
  EXPECT_TRUE(RunUntil([&] {
    const auto now = ReadAccessibly(*program, env);
    const CAccessibleObject* button = FindAccessible(now, "toggle button", "退出全屏");
    return button && button->Has("checked");
  })) << "the reader did not hear full screen";

  EXPECT_EQ(CloseAndWait(*program, window, display), 0) << program->Output();
}

// The pixels of a skin picture as the build rendered it.
std::unique_ptr<CPixelSurface> RenderedSkinPicture(const std::string& name) {
  return std::make_unique<CPixelSurface>((std::string(ORVANE_TEST_BUILD_DIR) + "/res/rendered/skin/" + name).c_str());
}

// Opaque pixels of picture that differ from the shot at (x, y), and how many
// were compared.
std::pair<int, int> PictureDifference(const CPixelSurface& shot, int x, int y, const CPixelSurface& picture) {
  int differ = 0, compared = 0;
  for (int j = 0; j < picture.Height(); ++j) {
    for (int i = 0; i < picture.Width(); ++i) {
      const CPixelSurface::Pixel p = picture.At(i, j);
      if (p.a != 255) continue;
      ++compared;
      differ += !(shot.At(x + i, y + j) == p);
    }
  }
  return {differ, compared};
}

TEST_F(ProgramTest, OnAScreenOfScaleTwoTheWindowIsTwiceTheSizeAndItsPicturesAreTheirDoubleSizeRenderings) {
  m_server.AddPage("/portal", "<title>Portal</title><body style='margin:0;background:#fff'>"
                              "<div style='width:100px;height:50px;background:#f00'></div>");
  const std::string display = StartScreen("3000x2000x24");
  ASSERT_FALSE(display.empty());
  auto program = Start({"--home", m_server.Url("/portal")}, {{"DISPLAY", display}, {"GDK_SCALE", "2"}});
  const std::string window = FindWindow(*program, display);
  ASSERT_FALSE(window.empty()) << program->Output();
  // Centred on a screen of 1500 × 1000 logical pixels, 1028 × 898 of them.
  ASSERT_TRUE(WaitForGeometry(window, 472, 102, 2056, 1796, display))
      << Geometry(window, display).x << "," << Geometry(window, display).y << " "
      << Geometry(window, display).width << "x" << Geometry(window, display).height;

  // The page's 100 × 50 box, scaled by the engine, at the page's corner:
  // below the 2-pixel border and the 60-pixel caption bar.
  const int pageX = 472 + 2 * 2, pageY = 102 + 2 * (2 + 60);
  const auto red = Opaque(255, 0, 0);
  std::unique_ptr<CPixelSurface> shot;
  ASSERT_TRUE(RunUntil([&] {
    shot = Screenshot("scale-2", display);
    return shot->Width() == 3000 && shot->At(pageX + 1, pageY + 1) == red;
  })) << "the page did not paint";
  int redWidth = 0, redHeight = 0;
  while (shot->At(pageX + redWidth, pageY + 1) == red) ++redWidth;
  while (shot->At(pageX + 1, pageY + redHeight) == red) ++redHeight;
  EXPECT_EQ(redWidth, 200);
  EXPECT_EQ(redHeight, 100);

  // The close button (33 × 17 at the bar's top-right corner) and the
  // system-menu button (28 × 28, 10 pixels left of the minimise button),
  // pixel for pixel their double-size renderings where these are opaque
  // (the whole close button; the menu button's glyph).
  const int barX = 472 + 2 * 2, barY = 102 + 2 * 2;
  const struct {
    const char* picture;
    int x;  // In the bar, logical.
  } buttons[] = {{"1019@2x.png", 1024 - 33}, {"1016@2x.png", 1024 - 33 - 27 - 27 - 10 - 28}};
  for (const auto& button : buttons) {
    SCOPED_TRACE(button.picture);
    const std::unique_ptr<CPixelSurface> picture = RenderedSkinPicture(button.picture);
    ASSERT_GT(picture->Width(), 0);
    const auto [differ, compared] = PictureDifference(*shot, barX + 2 * button.x, barY, *picture);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(compared, 200);
  }
  EXPECT_EQ(CloseAndWait(*program, window, display), 0) << program->Output();
}

TEST_F(ProgramTest, UnderAFractionalTextScaleTheChromeKeepsItsLayoutInLogicalPixels) {
  const std::string display = StartScreen("1600x1000x24");
  ASSERT_FALSE(display.empty());
  // The caption bar and the bottom bar, as one run and the other show them.
  auto chrome = [&](const std::string& name, const std::map<std::string, std::string>& env) {
    auto program = Start({"--home", m_server.Url("/portal")}, env);
    const std::string window = FindWindow(*program, display);
    EXPECT_FALSE(window.empty()) << program->Output();
    EXPECT_TRUE(WaitForGeometry(window, 286, 51, 1028, 898, display));
    EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/portal") == m_runs; }));
    // The tab shows the page's title once the page has one.
    std::unique_ptr<CPixelSurface> shot;
    std::unique_ptr<CPixelSurface> previous;
    RunUntil([&] {
      previous = std::move(shot);
      shot = Screenshot(name, display);
      return previous && PictureDifference(*shot, 0, 0, *previous).first == 0;
    });
    EXPECT_EQ(CloseAndWait(*program, window, display), 0) << program->Output();
    return shot;
  };
  const auto plain = chrome("plain", {{"DISPLAY", display}});
  const auto scaled = chrome("text-scaled", {{"DISPLAY", display}, {"GDK_DPI_SCALE", "1.5"}});
  ASSERT_GT(plain->Width(), 0);
  ASSERT_GT(scaled->Width(), 0);
  for (const CRect& bar : {CRect{288, 53, 1024, 60}, CRect{288, 51 + 898 - 2 - 36, 1024, 36}}) {
    int differ = 0;
    for (int y = bar.y; y < bar.Bottom(); ++y) {
      for (int x = bar.x; x < bar.Right(); ++x) differ += !(plain->At(x, y) == scaled->At(x, y));
    }
    EXPECT_EQ(differ, 0) << "the bar at " << bar.y << " changed";
  }
}

// The demo portal's visit counter, as the profile store holds it; -1 while
// there is none.
int PortalVisits(const std::string& database) {
  sqlite3* db = nullptr;
  int visits = -1;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT int_value FROM profile_value WHERE name_key = 'portalvisits'", -1, &query,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
      visits = sqlite3_column_int(query, 0);
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return visits;
}

// The address of the avatar picture, as the profile store holds it; empty
// while there is none.
std::string StoredAvatarAddress(const std::string& database) {
  sqlite3* db = nullptr;
  std::string address;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT text_value FROM profile_value WHERE name_key = 'sourceiconurl'", -1, &query,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
      address = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return address;
}

TEST_F(ProgramTest, TheBuiltInPortalCountsVisitsAcrossRestarts) {
  const std::string database = m_root / "config/orvane/profile.sqlite";
  for (int run = 1; run <= 2; ++run) {
    auto program = Start();
    const std::string window = FindWindow(*program);
    ASSERT_FALSE(window.empty()) << program->Output();
    EXPECT_TRUE(RunUntil([&] { return PortalVisits(database) == run; })) << PortalVisits(database);
    ASSERT_EQ(CloseAndWait(*program, window), 0) << program->Output();
  }
}

TEST_F(ProgramTest, TheDemoLoginShowsAPictureTheProgramServes) {
  auto program = Start();
  const std::string window = FindWindow(*program);
  ASSERT_FALSE(window.empty()) << program->Output();
  ASSERT_TRUE(WaitForGeometry(window, 169, 0, 1028, 744));
  const std::string database = m_root / "config/orvane/profile.sqlite";
  // The portal's script counts the visit once its buttons answer.
  ASSERT_TRUE(RunUntil([&] { return PortalVisits(database) == 1; }));
  // "演示登录", at the top right of the demo portal.
  Click(1108, 141);
  // The address is stored once the picture is in place.
  std::string address;
  EXPECT_TRUE(RunUntil([&] { return !(address = StoredAvatarAddress(database)).empty(); }))
      << "no picture was downloaded";
  EXPECT_EQ(ReadFile(m_root / "home/Documents/Orvane/head.ic").substr(1, 3), "PNG");
  EXPECT_TRUE(std::regex_match(address, std::regex("http://127\\.0\\.0\\.1:\\d+/avatar\\.png"))) << address;
  EXPECT_EQ(CloseAndWait(*program, window), 0) << program->Output();
}

struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  int exitStatus;
  const char* output;

  friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, AnswersWithoutADisplay) {
  const CommandLineCase& c = GetParam();
  std::vector<std::string> argv{ORVANE_TEST_PROGRAM};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // Output of both streams, with no display to open.
  std::vector<std::string> shell{"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh"};
  shell.insert(shell.end(), argv.begin(), argv.end());
  const CCommandResult result = RunCommand(shell, {{"DISPLAY", ""}});
  EXPECT_EQ(result.exitStatus, c.exitStatus);
  EXPECT_NE(result.out.find(c.output), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    testing::Values(
        CommandLineCase{"Help", {"--help"}, 0, "--trusted-origin=ORIGIN"},
        CommandLineCase{"Version", {"--version"}, 0, "Orvane 1.0.0.8"},
        CommandLineCase{"Unknown", {"--bogus"}, 2, "orvane: Unknown option --bogus\nTry 'orvane --help'."},
        CommandLineCase{"MissingValue", {"--home"}, 2, "Missing argument for --home"},
        CommandLineCase{"StrayArgument", {"portal.example"}, 2, "unexpected argument portal.example"},
        CommandLineCase{"OriginWithoutScheme", {"--trusted-origin", "foo"}, 2,
                        "orvane: option --trusted-origin: 'foo' is not an origin (scheme://host[:port])"},
        CommandLineCase{"OriginWithoutHost", {"--trusted-origin", "http://"}, 2,
                        "option --trusted-origin: 'http://' is not an origin"},
        CommandLineCase{"OriginPortOutOfRange", {"--trusted-origin=http://h:99999"}, 2,
                        "option --trusted-origin: 'http://h:99999' is not an origin"},
        CommandLineCase{"OriginWithPath", {"--trusted-origin", "http://h/path"}, 2,
                        "option --trusted-origin: 'http://h/path' is not an origin"},
        CommandLineCase{"HomeWithoutHost", {"--home", "http:///x"}, 2, "option --home: 'http:///x' has no host"},
        CommandLineCase{"HomeWithOnlyAPort", {"--home", "http://:80/"}, 2,
                        "option --home: 'http://:80/' has no host"},
        CommandLineCase{"HomeFile", {"--home", "file:///etc/passwd"}, 2,
                        "option --home: 'file:///etc/passwd' is not an http, https or orvane address"},
        CommandLineCase{"TopUpOnThePortal", {"--topup", "orvane://portal/pay.html"}, 2,
                        "option --topup: 'orvane://portal/pay.html' is not an http or https address"},
        CommandLineCase{"ServiceWithoutHost", {"--service=https:///chat"}, 2,
                        "option --service: 'https:///chat' has no host"},
        CommandLineCase{"InsecureTrustedOrigin", {"--trusted-origin", "http://games.example"}, 2,
                        "orvane: option --trusted-origin: 'http://games.example' is plain http"},
        CommandLineCase{"InsecureHome", {"--home", "portal.example"}, 2,
                        "orvane: option --home: 'portal.example' is plain http"},
        CommandLineCase{"NoDisplay", {}, 1, "cannot open the display"},
        CommandLineCase{"AcceptedValuesGoOnToTheDisplay",
                        {"--home", "www.example.com/a.htm", "--official-site", "orvane.example", "--trusted-origin",
                         "http://games.example:8080", "--allow-insecure-origin", "http://games.example:8080",
                         "--allow-insecure-origin=http://www.example.com"},
                        1, "cannot open the display"}),
    [](const auto& info) { return std::string(info.param.name); });

// The id of the menu item labelled label in a menu layout as GetLayout
// answers it, (u(ia{sv}av)); -1 when there is none.
int MenuItemId(GVariant* layout, const std::string& label) {
  GVariantIter* children = nullptr;
  g_variant_get(layout, "(u(ia{sv}av))", nullptr, nullptr, nullptr, &children);
  int found = -1;
  GVariant* child = nullptr;
  while (found < 0 && g_variant_iter_next(children, "v", &child)) {
    gint32 id = 0;
    GVariant* properties = nullptr;
    g_variant_get(child, "(i@a{sv}av)", &id, &properties, nullptr);
    const char* text = nullptr;
    if (g_variant_lookup(properties, "label", "&s", &text) && text == label) found = id;
    g_variant_unref(properties);
    g_variant_unref(child);
  }
  g_variant_iter_free(children);
  return found;
}

TEST_F(ProgramTest, WhereAStatusNotifierWatcherRunsTheTrayIconIsAnItemThatRestoresShowsAndCloses) {
  CStatusNotifierWatcher watcher(m_env["DBUS_SESSION_BUS_ADDRESS"]);
  ASSERT_TRUE(RunUntil([&] { return watcher.Owned(); }));
  auto program = StartOnTestPortal();
  const std::string window = FindWindow(*program);
  ASSERT_FALSE(window.empty()) << program->Output();
  ASSERT_TRUE(WaitForGeometry(window, 169, 0, 1028, 744));
  ASSERT_TRUE(RunUntil([&] { return watcher.Items().size() == 1; })) << program->Output();
  const std::string item = watcher.Items()[0];

  CGVariantPtr properties = watcher.Properties(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem");
  ASSERT_TRUE(properties);
  const char* title = nullptr;
  EXPECT_TRUE(g_variant_lookup(properties.get(), "Title", "&s", &title));
  EXPECT_STREQ(title, "Orvane");
  // The program's icon, 128 pixels square, four bytes a pixel.
  CGVariantPtr pixmaps(g_variant_lookup_value(properties.get(), "IconPixmap", G_VARIANT_TYPE("a(iiay)")));
  ASSERT_TRUE(pixmaps);
  ASSERT_EQ(g_variant_n_children(pixmaps.get()), 1u);
  gint32 width = 0, height = 0;
  GVariant* bytes = nullptr;
  g_variant_get_child(pixmaps.get(), 0, "(ii@ay)", &width, &height, &bytes);
  CGVariantPtr bytesOwner(bytes);
  EXPECT_EQ(width, 128);
  EXPECT_EQ(height, 128);
  EXPECT_EQ(g_variant_n_children(bytes), 128u * 128u * 4u);
  const char* menu = nullptr;
  ASSERT_TRUE(g_variant_lookup(properties.get(), "Menu", "&o", &menu));
  CGVariantPtr layout = watcher.Call(item, menu, "com.canonical.dbusmenu", "GetLayout",
                                     g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  ASSERT_TRUE(layout);
  auto click = [&](const std::string& label) {
    const int id = MenuItemId(layout.get(), label);
    ASSERT_GT(id, 0) << "no menu item " << label;
    watcher.Call(item, menu, "com.canonical.dbusmenu", "Event",
                 g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
  };
  auto activate = [&] {
    watcher.Call(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 0, 0));
  };

  // The host shows the icon: none goes into the XEmbed tray, where it
  // would be a small window on the screen.
  RunFor(500);
  const std::string shown = RunCommand({"xdotool", "search", "--onlyvisible", "--class", ""}).out;
  std::istringstream ids(shown);
  for (std::string id; std::getline(ids, id);) {
    const CWindowGeometry g = Geometry(id);
    EXPECT_FALSE(g.width >= 16 && g.width <= 48 && g.height >= 16 && g.height <= 48 && g.mapState == "IsViewable")
        << "an icon-sized window " << id;
  }

  // "最大化", then activation restores.
  click("最大化");
  ASSERT_TRUE(WaitForGeometry(window, 0, 0, 1366, 744));
  activate();
  EXPECT_TRUE(WaitForGeometry(window, 169, 0, 1028, 744));

  // Activation shows a window hidden by ALT+Q where it was, as "恢复"
  // does.
  XdoTool({"key", "alt+q"});
  ASSERT_TRUE(RunUntil([&] { return Geometry(window).mapState == "IsUnMapped"; }));
  activate();
  EXPECT_TRUE(RunUntil([&] { return Geometry(window).mapState == "IsViewable"; }));
  EXPECT_TRUE(WaitForGeometry(window, 169, 0, 1028, 744));
  XdoTool({"key", "alt+q"});
  ASSERT_TRUE(RunUntil([&] { return Geometry(window).mapState == "IsUnMapped"; }));
  click("恢复");
  EXPECT_TRUE(RunUntil([&] { return Geometry(window).mapState == "IsViewable"; }));

  // "关闭" ends the program, and the item goes from the watcher.
  click("关闭");
  EXPECT_EQ(program->WaitForExit(15000), 0) << program->Output();
  EXPECT_TRUE(RunUntil([&] { return watcher.Items().empty(); }));
}

}  // namespace
