// Login and logout in the real main window, with pictures from a local
// server: what the caption bar shows, and what the window does meanwhile.
// The picture's own rules are the avatar's tests.

#include <gtest/gtest.h>
#include <glib/gstdio.h>

#include <cstdio>
#include <sstream>

#include "AppFolders.h"
#include "MainLoop.h"
#include "MainWindowFixture.h"
#include "MessageBoxAnswerer.h"
#include "NoisyPng.h"
#include "PageFixture.h"
#include "PixelSurface.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "WebBrowserDlg.h"

namespace {

// Established TCP connections on the loopback to port (both ends of each
// are in this process: counted from the side that connected).
int OpenConnectionsTo(int port) {
  std::istringstream table(ReadFile("/proc/self/net/tcp"));
  std::string line;
  std::getline(table, line);
  int open = 0;
  char remote[16];
  for (; std::getline(table, line);) {
    unsigned remotePort = 0, state = 0;
    if (std::sscanf(line.c_str(), "%*d: %*8s:%*4x %8s:%4x %2x", remote, &remotePort, &state) == 3 &&
        static_cast<int>(remotePort) == port && state == 1) {
      ++open;
    }
  }
  return open;
}

class LoginTest : public CMainWindowFixture {
 protected:
  void SetUp() override {
    // Shown at the size drawn, 48 pixels at the longer side: 48 × 24 and
    // 48 × 48.
    m_server.AddPage("/a.png", NoisyPng(64, 32), "image/png");
    m_server.AddPage("/b.png", NoisyPng(40, 40), "image/png");
    OpenMainWindow();
    m_folder = AppFolders::SettingsFolder();
    m_cache = m_folder + "/head.ic";
    // Each test starts with no cached picture (tests may share a process).
    g_remove(m_cache.c_str());
    CProfileStore(CProfileStore::DefaultPath()).WriteString("Default", "sourceIconUrl", "before");
  }
  const ImageContainer& Avatar() { return m_dlg->CaptionBar().Avatar().IconImages(); }
  // The placeholder and the logged-out picture are 50 × 50.
  bool ShowsPlaceholder() { return Avatar().m_width == 50; }
  std::string StoredUrl() { return CProfileStore(CProfileStore::DefaultPath()).GetString("Default", "sourceIconUrl", ""); }
  bool WaitForDownloads() { return RunUntil([&] { return !m_dlg->Session().AvatarBusy(); }); }

  std::string m_folder;
  std::string m_cache;
};

// The login reaches the caption bar: the name as its title, the
// placeholder while the picture comes, then the picture; a logout puts the
// product name and the logged-out picture back.
TEST_F(LoginTest, ALoginShowsTheNameAndThePictureInTheCaptionBar) {
  m_server.SetDelay("/a.png", 500);
  m_dlg->Session().OnUserLogin("u1", "玩家一号", m_server.Url("/a.png"));
  EXPECT_EQ(m_dlg->CaptionBar().Title().Text(), "玩家一号");
  EXPECT_EQ(m_dlg->Session().UserId(), std::optional<std::string>("u1"));
  EXPECT_TRUE(ShowsPlaceholder()) << "the placeholder while downloading";
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(Avatar().m_width, 48u);
  EXPECT_EQ(Avatar().m_height, 24u);
  EXPECT_EQ(StoredUrl(), m_server.Url("/a.png"));

  m_dlg->Session().OnUserLogout();
  EXPECT_TRUE(ShowsPlaceholder());
  EXPECT_EQ(m_dlg->CaptionBar().Title().Text(), "Orvane");
  EXPECT_EQ(m_dlg->Session().UserId(), std::optional<std::string>(""));
}

// A page logging in again and again while the avatar's server never
// answers: one download at a time, and the window goes at once.
TEST_F(LoginTest, LoginsInALoopHoldOneDownloadAndNothingWaitsAtTheEnd) {
  // A server of the avatars' own: the pages' engine keeps connections to
  // the portal's.
  CTestServer pictures;
  for (int i = 0; i < 50; ++i) {
    const std::string path = "/slow" + std::to_string(i) + ".png";
    pictures.AddPage(path, NoisyPng(8, 8), "image/png");
    pictures.SetDelay(path, 120000);
    m_dlg->Session().OnUserLogin("u1", "one", pictures.Url(path));
    // Each one reaches the server before the next login.
    ASSERT_TRUE(RunUntil([&] { return pictures.RequestCount(path) == 1; })) << i;
  }
  RunFor(500);
  EXPECT_TRUE(m_dlg->Session().AvatarBusy());
  EXPECT_LE(OpenConnectionsTo(pictures.Port()), 1);
  // Meanwhile the window answers: the caption bar's maximise button.
  CCaptionBar& bar = m_dlg->CaptionBar();
  const CMagicButton* maximise = bar.FindButton(CCaptionBar::kIdMaximise);
  const CPoint centre{maximise->Rect().x + 5, maximise->Rect().y + 5};
  bar.OnLButtonDown(centre);
  bar.OnLButtonUp(centre);
  EXPECT_TRUE(RunUntil([&] { return m_dlg->WindowState().IsMaximised(); }));
  m_dlg.reset();
  RunFor(300);
  EXPECT_EQ(FilesIn(m_folder), std::vector<std::string>{"private.ini"});
}

TEST_F(LoginTest, LeftoversOfAnEarlierRunAreRemovedAtStart) {
  WriteFile(m_folder + "/head.ic.AbC123", "half a picture");
  WriteFile(m_folder + "/head.ic.notes", "not ours");
  CWebBrowserDlg second(nullptr, *m_context, Options());
  ASSERT_TRUE(second.OnInitDialog());
  EXPECT_EQ(FilesIn(m_folder), (std::vector<std::string>{"head.ic.notes", "private.ini"}));
  g_remove((m_folder + "/head.ic.notes").c_str());
}

TEST_F(LoginTest, ADownloadThatEndsAfterTheWindowIsGoneLeavesNoFile) {
  m_server.SetDelay("/a.png", 500);
  m_dlg->Session().OnUserLogin("u1", "one", m_server.Url("/a.png"));
  m_dlg.reset();
  RunFor(1200);
  EXPECT_EQ(FilesIn(m_folder), std::vector<std::string>{"private.ini"});
}

TEST_F(LoginTest, TheTitleIsCappedAfterALoginAndWholeAfterALogout) {
  const std::string longName(60, 'W');
  m_dlg->Session().OnUserLogin("u1", longName, std::nullopt);
  EXPECT_EQ(m_dlg->CaptionBar().Title().Rect().width, 300);
  EXPECT_EQ(m_dlg->Session().UserId(), std::optional<std::string>("u1"));
  m_dlg->Session().OnUserLogout();
  EXPECT_LT(m_dlg->CaptionBar().Title().Rect().width, 300);
  EXPECT_EQ(m_dlg->Session().UserId(), std::optional<std::string>(""));
}

TEST_F(LoginTest, TheTopUpPageNeedsALogin) {
  CMessageBoxAnswerer answerer({GTK_RESPONSE_OK});
  m_dlg->OpenUrlIfLoggedIn("http://pay.example/pay.htm");
  ASSERT_TRUE(RunUntil([&] { return answerer.Boxes().size() == 1; }));
  EXPECT_EQ(answerer.Boxes()[0].text, "还没有登录呢！");
  m_dlg->Session().OnUserLogin("", "nobody", std::nullopt);
  m_dlg->OpenUrlIfLoggedIn("http://pay.example/pay.htm");
  EXPECT_TRUE(RunUntil([&] { return answerer.Boxes().size() == 2; }));
  m_dlg->Session().OnUserLogin("u1", "one", std::nullopt);
  m_dlg->OpenUrlIfLoggedIn("http://pay.example/pay.htm");
  EXPECT_TRUE(RunUntil([] { return TestEnvironment::OpenedUris() == "http://pay.example/pay.htm\n"; }))
      << TestEnvironment::OpenedUris();
  EXPECT_EQ(answerer.Boxes().size(), 2u);
}

}  // namespace
