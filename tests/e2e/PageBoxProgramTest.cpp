// The built program with a page of the test's own as its home page: the
// page's alert comes up in a box over the page, and the page runs
// in a sandboxed process that still reaches the program's stores.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <regex>
#include <sstream>

#include "MainLoop.h"
#include "PixelSurface.h"
#include "RunningProgram.h"
#include "TempDir.h"
#include "TestServer.h"

namespace {

struct CWindow {
  std::string id;
  int x = 0, y = 0, width = 0, height = 0;
};

int Field(const std::string& text, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(label + ":\\s*(-?\\d+)"))) return -1;
  return std::stoi(m[1]);
}

// The visible windows of the process called "Orvane".
std::vector<CWindow> WindowsOf(const CBackgroundProcess& program) {
  std::vector<CWindow> windows;
  const std::string ids = RunCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program.Pid()),
                                      "--name", "^Orvane$"}).out;
  std::istringstream lines(ids);
  for (std::string id; std::getline(lines, id);) {
    const std::string info = RunCommand({"xwininfo", "-id", id}).out;
    windows.push_back({id, Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y"),
                       Field(info, "Width"), Field(info, "Height")});
  }
  return windows;
}

std::string StoredString(const std::string& database, const std::string& name) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    const std::string sql = "SELECT text_value FROM profile_value WHERE name_key = '" + name + "'";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW) {
      if (const unsigned char* text = sqlite3_column_text(query, 0)) value = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return value;
}

TEST(PageBoxProgramTest, APagesAlertComesUpOverThePageAndThePageRunsSandboxedWithItsStores) {
  CTempDir root;
  for (const char* folder : {"home", "config", "cache", "data"}) g_mkdir_with_parents((root / folder).c_str(), 0700);
  const std::map<std::string, std::string> env = {{"HOME", root / "home"},
                                                  {"XDG_CONFIG_HOME", root / "config"},
                                                  {"XDG_CACHE_HOME", root / "cache"},
                                                  {"XDG_DATA_HOME", root / "data"}};
  CTestServer server;
  server.AddPage("/portal",
                 "<title>Portal</title><script>"
                 "external.setStringValue('written', 'by ' + external.getInviteCode());"
                 "setTimeout(function () { alert('小心！'); new Image().src = '/answered'; }, 500);</script>");
  CBackgroundProcess program({ORVANE_TEST_PROGRAM, "--home", server.Url("/portal")}, env, root / "output");

  // The box comes up over the page, inside the main window: no window of
  // its own.
  CWindow main;
  ASSERT_TRUE(RunUntil([&] {
    for (const CWindow& w : WindowsOf(program)) {
      if (w.width >= 500) main = w;
    }
    return !main.id.empty() || !program.Running();
  }, 30000)) << program.Output();
  ASSERT_FALSE(main.id.empty()) << program.Output();

  // The exclamation mark, drawn in the theme's yellow, in the page's
  // middle once the box is up.
  const std::string shot = root / "box.png";
  auto yellowInTheMiddle = [&] {
    RunCommand({"import", "-window", "root", "-crop",
                std::to_string(main.width / 2) + "x" + std::to_string(main.height / 2) + "+" +
                    std::to_string(main.x + main.width / 4) + "+" + std::to_string(main.y + main.height / 4),
                shot});
    CPixelSurface picture(shot.c_str());
    int yellow = 0;
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        const CPixelSurface::Pixel p = picture.At(x, y);
        if (p.r > 200 && p.g > 140 && p.b < 90) ++yellow;
      }
    }
    return yellow;
  };
  EXPECT_TRUE(RunUntil([&] { return yellowInTheMiddle() > 100; }, 15000)) << "no box with its icon over the page";
  for (const CWindow& w : WindowsOf(program)) {
    EXPECT_EQ(RunCommand({"xprop", "-id", w.id, "_NET_WM_WINDOW_TYPE"}).out.find("_NET_WM_WINDOW_TYPE_DIALOG"),
              std::string::npos);
  }

  // Enter answers it, and the page goes on.
  RunCommand({"xdotool", "windowactivate", "--sync", main.id});
  RunCommand({"xdotool", "key", "--clearmodifiers", "Return"});
  EXPECT_TRUE(RunUntil([&] { return server.RequestCount("/answered") == 1; })) << program.Output();

  // The page wrote through the bridge, reading private.ini on the way.
  EXPECT_TRUE(RunUntil([&] { return StoredString(root / "config/orvane/profile.sqlite", "written").size() > 3; }));
  EXPECT_TRUE(std::regex_match(StoredString(root / "config/orvane/profile.sqlite", "written"),
                               std::regex("by \\d{6}")));
  // From a process of bubblewrap's.
  const std::string tree = RunCommand({"ps", "-o", "pid=,ppid=,comm=", "--ppid", std::to_string(program.Pid())}).out;
  EXPECT_NE(tree.find("bwrap"), std::string::npos) << tree;

  ASSERT_FALSE(main.id.empty());
  for (int attempt = 0; attempt < 5 && program.Running(); ++attempt) {
    RunCommand({"wmctrl", "-i", "-c", main.id});
    program.WaitForExit(3000);
  }
  EXPECT_EQ(program.WaitForExit(1), 0) << program.Output();
}

}  // namespace
