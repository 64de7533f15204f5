// The web processes that run the pages, seen from outside through /proc:
// they run in the engine's bubblewrap sandbox with only the extension's
// folders added, and one that grows without end is ended alone.

#include <glib/gstdio.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "AppFolders.h"
#include "MainLoop.h"
#include "PageFixture.h"
#include "ProfileStore.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "WebProcessLimits.h"

namespace {

using Notice = CBrowserDialogBase::Notice;

// The parent of a process and its command name.
struct CProcess {
  int pid = 0;
  int parent = 0;
  std::string name;
};

CProcess ReadProcess(int pid) {
  CProcess process{pid, 0, {}};
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return process;
  process.name = stat.substr(open + 1, close - open - 1);
  std::istringstream rest(stat.substr(close + 2));
  std::string state;
  rest >> state >> process.parent;
  return process;
}

// The page processes started by this test process, however deep the
// sandbox's helpers put them.
std::vector<CProcess> PageProcesses() {
  std::vector<CProcess> found;
  GDir* proc = g_dir_open("/proc", 0, nullptr);
  while (const char* entry = g_dir_read_name(proc)) {
    const int pid = atoi(entry);
    if (pid <= 0) continue;
    const CProcess process = ReadProcess(pid);
    if (process.name != "WebKitWebProces") continue;
    for (int ancestor = process.parent, depth = 0; ancestor > 1 && depth < 8; ++depth) {
      if (ancestor == getpid()) {
        found.push_back(process);
        break;
      }
      ancestor = ReadProcess(ancestor).parent;
    }
  }
  g_dir_close(proc);
  return found;
}

// The options of the mount at exactly path in the process's own view, or
// "" when path is no mount point there.
std::string MountOptions(int pid, const std::string& path) {
  std::istringstream mounts(ReadFile("/proc/" + std::to_string(pid) + "/mountinfo"));
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point, options;
    fields >> id >> parent >> device >> root >> point >> options;
    if (point == path) return options;
  }
  return {};
}

std::string Link(const std::string& path) {
  char* target = g_file_read_link(path.c_str(), nullptr);
  std::string text = target ? target : "";
  g_free(target);
  return text;
}

class PageProcessTest : public CPageFixture {};

TEST_F(PageProcessTest, PagesRunInTheSandboxWithTheStoresFoldersAndTheBridgeStillReadsAndWrites) {
  ASSERT_TRUE(WebProcessLimits::SandboxWorks()) << "bubblewrap does not work on this machine";
  WriteFile(AppFolders::PrivateIniPath(), "[Default]\r\ninv=246810\r\n");
  WriteFile(TestEnvironment::Home() + "/secret.txt", "not for pages");
  m_server.AddPage("/bridge", "<title>Bridge</title>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/bridge"));
  ASSERT_TRUE(WaitFor(page, "title:Bridge"));

  EXPECT_EQ(RunScript(page.GetWebView(),
                      "external.setStringValue('written', 'by the page'); external.setIntValue('n', -5);"
                      "[external.getStringValue('written'), external.getIntValue('n'), external.getInviteCode()]"
                      ".join(',')"),
            "by the page,-5,246810");
  CProfileStore profile(CProfileStore::DefaultPath());
  EXPECT_EQ(profile.GetString("Default", "written", ""), "by the page");

  const std::vector<CProcess> processes = PageProcesses();
  ASSERT_FALSE(processes.empty());
  const std::string profileFolder = AppFolders::ConfigFolder();
  const std::string settingsFolder = AppFolders::SettingsFolder();
  for (const CProcess& process : processes) {
    const std::string proc = "/proc/" + std::to_string(process.pid);
    EXPECT_EQ(ReadProcess(process.parent).name, "bwrap") << process.pid;
    EXPECT_NE(Link(proc + "/ns/mnt"), Link("/proc/self/ns/mnt")) << process.pid;
    EXPECT_NE(Link(proc + "/ns/pid"), Link("/proc/self/ns/pid")) << process.pid;
    // The two folders, the first to write, the second only to read ...
    EXPECT_EQ(MountOptions(process.pid, profileFolder).substr(0, 2), "rw") << profileFolder;
    EXPECT_EQ(MountOptions(process.pid, settingsFolder).substr(0, 2), "ro") << settingsFolder;
    // ... and nothing else of the user's files.
    EXPECT_TRUE(g_file_test((proc + "/root" + AppFolders::PrivateIniPath()).c_str(), G_FILE_TEST_EXISTS));
    EXPECT_FALSE(g_file_test((proc + "/root" + TestEnvironment::Home() + "/secret.txt").c_str(), G_FILE_TEST_EXISTS));
  }
}

TEST_F(PageProcessTest, APageThatTakesMemoryWithoutEndIsEndedAndTheOtherPageGoesOn) {
  // A small limit, so the test need not fill the machine.
  m_context = std::make_unique<CWebContext>(CTrustedOrigins({m_server.Origin()}), ORVANE_TEST_WEBEXT_DIR, 300);
  CTestServer otherSite;
  otherSite.AddPage("/hog",
                    "<title>Hog</title><script>var kept = [];"
                    "setInterval(function () { for (var i = 0; i < 10; i++) kept.push(new Float64Array(1 << 17)"
                    ".fill(Math.random())); }, 50);</script>");
  m_server.AddPage("/calm", "<title>Calm</title>");
  CBrowserDialogBase& hog = AddPage();
  CBrowserDialogBase& calm = AddPage();
  hog.Navigate(otherSite.Url("/hog"));
  calm.Navigate(m_server.Url("/calm"));
  ASSERT_TRUE(WaitFor(calm, "title:Calm"));

  ASSERT_TRUE(RunUntil([&] { return hog.ShownNotice() == Notice::Crashed; }, 60000));
  GtkWidget* notice = FindDescendant(hog.GetWidget(), GTK_TYPE_LABEL);
  ASSERT_NE(notice, nullptr);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(notice)), "页面占用的内存过多，已被停止。");

  EXPECT_EQ(calm.ShownNotice(), Notice::None);
  EXPECT_EQ(RunScript(calm.GetWebView(), "document.title"), "Calm");
  m_host.Forget();
  calm.Refresh();
  EXPECT_TRUE(WaitFor(calm, "title:Calm"));
}

}  // namespace
