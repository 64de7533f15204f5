// The web processes that run the pages, seen from outside through /proc:
// they run in the engine's bubblewrap sandbox with only the extension's
// folders added, they keep reading and writing the profile when its folder
// changes under them, and one that grows without end is ended alone.

#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "AppFolders.h"
#include "MainLoop.h"
#include "PageFixture.h"
#include "ProfileStore.h"
#include "SmallDisk.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "WebProcessLimits.h"

namespace {

using Notice = CBrowserDialogBase::Notice;

// The parent of a process and its command name.
struct CProcess {
  int pid = 0;
  // The parent stays 0 when the stat text cannot be parsed, and that ends the climb in
  // PageProcesses.
  int parent = 0;
  std::string name;
};

// Works on the one line of /proc/<pid>/stat, laid out as "pid (name) state parent ...". Text
// without both parentheses, an empty one included, gives back the pid with parent 0 and no name,
// so callers need no separate error path for a process that has just ended.
CProcess ReadProcess(int pid) {
  CProcess process{pid, 0, {}};
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The name itself may hold spaces and parentheses, so it runs from the first '(' to the last
  // ')': "12 (a) b) S 7" gives "a) b".
  const size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return process;
  process.name = stat.substr(open + 1, close - open - 1);
  // Skips the ')' and the space after it, so that from "12 (bwrap) S 7" the stream reads the state
  // "S" and then the parent 7.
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
    // Entries that are not processes, such as "self" or "meminfo", give 0 here and are passed
    // over.
    const int pid = atoi(entry);
    if (pid <= 0) continue;
    const CProcess process = ReadProcess(pid);
    // The kernel keeps only 15 characters of a command name, so WebKitWebProcess shows without its
    // last "s".
    if (process.name != "WebKitWebProces") continue;
    // Climbs from parent to parent until it meets this test process, so page processes of other
    // programs on the machine are left out. Process 1, a parent of 0 or eight steps end the climb.
    // A page under two nested bwrap helpers is found at the third step, with depth 2.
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
  // Read through the pid, mountinfo lists the mounts of that process's own namespace, not those of
  // the test.
  std::istringstream mounts(ReadFile("/proc/" + std::to_string(pid) + "/mountinfo"));
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point, options;
    // The sixth field holds the options of this one mount, so a folder can be "rw" here and "ro"
    // in another process. The line "36 35 98:0 / /home rw,noatime" gives the point "/home" and the
    // options "rw,noatime".
    fields >> id >> parent >> device >> root >> point >> options;
    if (point == path) return options;
  }
  return {};
}

// Gives "" when the link cannot be read. For the entries under /proc/<pid>/ns the target names the
// namespace, so two processes share a namespace when the texts are equal.
std::string Link(const std::string& path) {
  char* target = g_file_read_link(path.c_str(), nullptr);
  std::string text = target ? target : "";
  g_free(target);
  return text;
}

// Sorted, so that two lists taken at different times compare equal whenever the processes are the
// same, in whatever order /proc names them.
std::vector<int> PageProcessIds() {
  std::vector<int> ids;
  for (const CProcess& process : PageProcesses()) ids.push_back(process.pid);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The tests share one pattern: load pages from m_server, let their scripts write through
// window.external while the profile's folder is changed from outside, then drop everything with
// Restart and look at what the profile really holds.
class PageProcessTest : public CPageFixture {
 protected:
  // A trusted page, loaded.
  CBrowserDialogBase& LoadPage(const std::string& title) {
    // The title serves as path and as page title, so each page needs its own for the wait below to
    // tell them apart.
    m_server.AddPage("/" + title, "<title>" + title + "</title>");
    CBrowserDialogBase& page = AddPage();
    page.Navigate(m_server.Url("/" + title));
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns nothing;
    // after a failed wait the page is returned all the same.
    EXPECT_TRUE(WaitFor(page, "title:" + title));
    return page;
  }

  // What a statement gives the page's script: "ok", or the error thrown.
  static std::string Attempt(CBrowserDialogBase& page, const std::string& statement) {
    // The statement runs inside a function with its own try, so an exception comes back as plain
    // text. A test can then compare a refused write word for word instead of losing the reason in
    // a failed script.
    return RunScript(page.GetWebView(),
                     "(() => { try { " + statement + "; return 'ok'; } catch (e) { return e.message; } })()");
  }

  // A new start of the program: its pages and web context gone, the
  // profile read by a new connection.
  std::unique_ptr<CProfileStore> Restart() {
    // The pages go before the context, and both before the new connection, so what a test reads
    // afterwards cannot come from a page that is still open.
    m_pages.clear();
    m_context.reset();
    return std::make_unique<CProfileStore>(CProfileStore::DefaultPath());
  }
};

// Checks the sandbox from both sides: the page's script must still reach the profile and the
// invite code, while /proc shows what the page's process can see of the file system.
TEST_F(PageProcessTest, PagesRunInTheSandboxWithTheStoresFoldersAndTheBridgeStillReadsAndWrites) {
  ASSERT_TRUE(WebProcessLimits::SandboxWorks()) << "bubblewrap does not work on this machine";
  WriteFile(AppFolders::PrivateIniPath(), "[Default]\r\ninv=246810\r\n");
  // The counterexample for the last check: it lies in the same home folder but in none of the
  // folders given to the sandbox.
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
  // A connection of the test's own, so the value must have left the page's process and reached the
  // file.
  CProfileStore profile(CProfileStore::DefaultPath());
  EXPECT_EQ(profile.GetString("Default", "written", ""), "by the page");

  const std::vector<CProcess> processes = PageProcesses();
  // Without this an empty list would let the loop below pass with nothing checked.
  ASSERT_FALSE(processes.empty());
  const std::string profileFolder = AppFolders::ConfigFolder();
  const std::string settingsFolder = AppFolders::SettingsFolder();
  for (const CProcess& process : processes) {
    const std::string proc = "/proc/" + std::to_string(process.pid);
    EXPECT_EQ(ReadProcess(process.parent).name, "bwrap") << process.pid;
    // Equal links would mean that the page shares the test's view of the mounts or of the
    // processes, and so runs without that part of the sandbox.
    EXPECT_NE(Link(proc + "/ns/mnt"), Link("/proc/self/ns/mnt")) << process.pid;
    EXPECT_NE(Link(proc + "/ns/pid"), Link("/proc/self/ns/pid")) << process.pid;
    // The two folders, the first to write, the second only to read ...
    EXPECT_EQ(MountOptions(process.pid, profileFolder).substr(0, 2), "rw") << profileFolder;
    // MountOptions gives "" for a folder that is no mount point, which equals neither "rw" nor
    // "ro", so a missing mount fails here as well.
    EXPECT_EQ(MountOptions(process.pid, settingsFolder).substr(0, 2), "ro") << settingsFolder;
    // ... and nothing else of the user's files.
    EXPECT_TRUE(g_file_test((proc + "/root" + AppFolders::PrivateIniPath()).c_str(), G_FILE_TEST_EXISTS));
    // /proc/<pid>/root leads into the file system as that process sees it, so the usual absolute
    // path can be looked up inside the sandbox.
    EXPECT_FALSE(g_file_test((proc + "/root" + TestEnvironment::Home() + "/secret.txt").c_str(), G_FILE_TEST_EXISTS));
  }
}

TEST_F(PageProcessTest, APageStartedWhileTheProfileFolderIsReadOnlyWritesOnceItIsWritable) {
  ASSERT_TRUE(WebProcessLimits::SandboxWorks()) << "bubblewrap does not work on this machine";
  const std::string folder = AppFolders::ConfigFolder();
  // Mounted before any page is loaded, so that the page's sandbox is set up over this disk and not
  // over the folder beneath it.
  CSmallDisk disk(folder, 512 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Error();
  // Written while the disk still takes writes: the profile must exist for the page to read 5 from
  // it later.
  ASSERT_TRUE(CProfileStore(CProfileStore::DefaultPath()).WriteInt("Default", "n", 5));
  ASSERT_TRUE(disk.SetReadOnly(true)) << disk.Error();
  CBrowserDialogBase& page = LoadPage("game");
  // Reading has to work on the read-only folder; only the write that follows is refused.
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getIntValue('n')"), "5");
  EXPECT_EQ(Attempt(page, "external.setIntValue('n', 6)"),
            "window.external.setIntValue: the value was not stored: the profile cannot be opened for writing: the "
            "file or its folder is read-only");
  // Kept to show later that the page recovered by itself and not through a new process.
  const std::vector<int> processes = PageProcessIds();
  ASSERT_FALSE(processes.empty());

  ASSERT_TRUE(disk.SetReadOnly(false)) << disk.Error();
  EXPECT_EQ(Attempt(page, "external.setIntValue('n', 6)"), "ok");
  EXPECT_EQ(Attempt(page, "external.setStringValue('s', 'written')"), "ok");
  // A number plus a string joins them in JavaScript, so 6 and "written" give "6written" and one
  // script checks both values.
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getIntValue('n') + external.getStringValue('s')"), "6written");
  // The same processes, whose sandbox still shows them the folder read-only.
  EXPECT_EQ(PageProcessIds(), processes);
  // The mount in the page's own view is still read-only, so the writes that succeeded above did
  // not go through it.
  for (int pid : processes) EXPECT_EQ(MountOptions(pid, folder).substr(0, 2), "ro") << pid;
  std::unique_ptr<CProfileStore> profile = Restart();
  EXPECT_EQ(profile->GetInt("Default", "n", 0), 6);
  EXPECT_EQ(profile->GetString("Default", "s", ""), "written");
}

// Three pages cover three moments: loaded while the disk is read-only, loaded when it is writable
// but nothing has been stored yet, and loaded once the folder exists. All three must end up on the
// same profile.
TEST_F(PageProcessTest, AProfileFolderThatCannotBeMadeAtTheStartIsMadeLaterAndEveryPageWrites) {
  ASSERT_TRUE(WebProcessLimits::SandboxWorks()) << "bubblewrap does not work on this machine";
  // The program starts with an empty, read-only configuration folder.
  m_context.reset();
  // Covers the whole configuration directory with an empty disk, so the program's own folder below
  // it is missing, unlike in the test before.
  CSmallDisk disk(g_get_user_config_dir(), 512 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Error();
  ASSERT_TRUE(disk.SetReadOnly(true)) << disk.Error();
  // Built only after the disk is read-only, so the context's start already meets a folder that
  // cannot be made.
  m_context = std::make_unique<CWebContext>(CTrustedOrigins({m_server.Origin()}), ORVANE_TEST_WEBEXT_DIR);
  ASSERT_FALSE(g_file_test(AppFolders::ConfigFolder().c_str(), G_FILE_TEST_EXISTS));
  CBrowserDialogBase& early = LoadPage("early");
  // The reason differs from the one for a read-only profile: here there is no file to open at all.
  EXPECT_EQ(Attempt(early, "external.setIntValue('early', 1)"),
            "window.external.setIntValue: the value was not stored: the profile cannot be opened for writing: "
            "unable to open database file");

  ASSERT_TRUE(disk.SetReadOnly(false)) << disk.Error();
  CBrowserDialogBase& beforeTheFolder = LoadPage("before");
  // The same statement that failed above, from the same page. Once it succeeds the folder must
  // exist, which the next line checks.
  EXPECT_EQ(Attempt(early, "external.setIntValue('early', 1)"), "ok");
  ASSERT_TRUE(g_file_test(AppFolders::ConfigFolder().c_str(), G_FILE_TEST_IS_DIR));
  EXPECT_EQ(Attempt(beforeTheFolder, "external.setStringValue('before', 'two')"), "ok");
  CBrowserDialogBase& afterTheFolder = LoadPage("after");
  EXPECT_EQ(Attempt(afterTheFolder, "external.setIntValue('after', 3)"), "ok");
  // Each page reads what the others wrote.
  const std::string readAll = "[external.getIntValue('early'), external.getStringValue('before'),"
                              " external.getIntValue('after')].join()";
  // Array.join without an argument puts commas between the values, hence "1,two,3".
  for (CBrowserDialogBase* page : {&early, &beforeTheFolder, &afterTheFolder}) {
    EXPECT_EQ(RunScript(page->GetWebView(), readAll), "1,two,3");
  }
  std::unique_ptr<CProfileStore> profile = Restart();
  EXPECT_EQ(profile->GetInt("Default", "early", 0), 1);
  EXPECT_EQ(profile->GetString("Default", "before", ""), "two");
  EXPECT_EQ(profile->GetInt("Default", "after", 0), 3);
}

TEST_F(PageProcessTest, EveryWriteAcknowledgedAfterTheProfileIsDeletedIsFoundAtTheNextStart) {
  CBrowserDialogBase& first = LoadPage("first");
  CBrowserDialogBase& second = LoadPage("second");
  // Both pages store a value first, so each has already used the file that is about to be deleted.
  for (CBrowserDialogBase* page : {&first, &second}) ASSERT_EQ(Attempt(*page, "external.setIntValue('old', 1)"), "ok");
  // On Linux an unlinked file lives on for whoever holds it open. A page that kept to its old
  // connection could write without an error into a file that no path leads to, and the read after
  // Restart would miss those values.
  ASSERT_EQ(g_unlink(CProfileStore::DefaultPath().c_str()), 0);

  // Both pages go on writing, in turn; each sees the other's values.
  for (int i = 0; i < 10; ++i) {
    // Even numbers are written by the first page and odd ones by the second.
    CBrowserDialogBase& page = i % 2 ? second : first;
    const std::string value = std::to_string(i);
    ASSERT_EQ(Attempt(page, "external.setIntValue('v" + value + "', " + value + ")"), "ok") << i;
  }
  // Each page is asked for the other's last value: 9 came from the second page, 8 from the first.
  EXPECT_EQ(RunScript(first.GetWebView(), "external.getIntValue('v9')"), "9");
  EXPECT_EQ(RunScript(second.GetWebView(), "external.getIntValue('v8')"), "8");

  std::unique_ptr<CProfileStore> profile = Restart();
  // The default is -1 because 0 is a real value here: a lost v0 would otherwise look stored.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(profile->GetInt("Default", "v" + std::to_string(i), -1), i) << i;
  EXPECT_EQ(profile->GetInt("Default", "old", -1), -1) << "went with the deleted file";
}

TEST_F(PageProcessTest, WhileTheProfileFolderIsAFileWritesThrowAndOnceItIsGoneTheyAreKept) {
  CBrowserDialogBase& page = LoadPage("game");
  ASSERT_EQ(Attempt(page, "external.setIntValue('old', 1)"), "ok");
  const std::string folder = AppFolders::ConfigFolder();
  // Takes the profile away with its folder; the plain file then put at the same path keeps the
  // folder from being made again.
  ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
  WriteFile(folder, "a file where the folder was");

  // Tried three times, since a refused write must not make the next one seem to succeed.
  for (int i = 0; i < 3; ++i) {
    // Only the fixed beginning, 55 characters with the last space, is compared; the reason that
    // follows is left open.
    EXPECT_EQ(Attempt(page, "external.setIntValue('lost', 2)").substr(0, 55),
              "window.external.setIntValue: the value was not stored: ")
        << i;
  }
  // Reading does not throw in this state: a value that cannot be found reads as 0.
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getIntValue('lost')"), "0");

  ASSERT_EQ(g_unlink(folder.c_str()), 0);
  EXPECT_EQ(Attempt(page, "external.setIntValue('kept', 3)"), "ok");
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getIntValue('kept')"), "3");
  std::unique_ptr<CProfileStore> profile = Restart();
  EXPECT_EQ(profile->GetInt("Default", "kept", 0), 3);
  // A write that threw must stay lost, and not be stored later when the folder is back.
  EXPECT_EQ(profile->GetInt("Default", "lost", 0), 0);
}

TEST_F(PageProcessTest, APageThatTakesMemoryWithoutEndIsEndedAndTheOtherPageGoesOn) {
  // A small limit, so the test need not fill the machine.
  m_context = std::make_unique<CWebContext>(CTrustedOrigins({m_server.Origin()}), ORVANE_TEST_WEBEXT_DIR, 300);
  // A second server gives the greedy page an origin of its own, one that is not on the trusted
  // list.
  CTestServer otherSite;
  // Each array holds 131072 numbers of 8 bytes, 1 MiB, and ten are added every 50 ms, so about 10
  // MiB a turn. Filling them makes the memory really used, and the list keeps the garbage
  // collector from taking it back.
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
  // The notice's text must name memory as the reason, not just say that the page has ended.
  GtkWidget* notice = FindDescendant(hog.GetWidget(), GTK_TYPE_LABEL);
  ASSERT_NE(notice, nullptr);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(notice)), "页面占用的内存过多，已被停止。");

  // No notice on the calm page, and its script still answers: ending the hog did not take it
  // along.
  EXPECT_EQ(calm.ShownNotice(), Notice::None);
  EXPECT_EQ(RunScript(calm.GetWebView(), "document.title"), "Calm");
  // The title has been reported once already, so the host's record is cleared first; otherwise the
  // old report could satisfy the wait after the refresh.
  m_host.Forget();
  calm.Refresh();
  EXPECT_TRUE(WaitFor(calm, "title:Calm"));
}

}  // namespace
