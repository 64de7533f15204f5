// Login, logout and the avatar in the real main window, with pictures from a
// local server.

#include <gtest/gtest.h>
#include <glib/gstdio.h>

#include "AppFolders.h"
#include "MainLoop.h"
#include "MainWindowFixture.h"
#include "MessageBoxAnswerer.h"
#include "PageFixture.h"
#include "PixelSurface.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "WebBrowserDlg.h"

namespace {

// A PNG picture of the given size.
std::string Png(int width, int height) {
  CPixelSurface picture(width, height);
  cairo_set_source_rgb(picture.Cr(), 0.2, 0.6, 0.3);
  cairo_paint(picture.Cr());
  std::string bytes;
  cairo_surface_write_to_png_stream(
      cairo_get_target(picture.Cr()),
      [](void* out, const unsigned char* data, unsigned length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  return bytes;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  while (const char* name = dir ? g_dir_read_name(dir) : nullptr) names.emplace_back(name);
  if (dir) g_dir_close(dir);
  std::sort(names.begin(), names.end());
  return names;
}

class LoginTest : public CMainWindowFixture {
 protected:
  void SetUp() override {
    m_server.AddPage("/a.png", Png(64, 64), "image/png");
    m_server.AddPage("/b.png", Png(40, 40), "image/png");
    OpenMainWindow();
    m_folder = AppFolders::SettingsFolder();
    m_cache = m_folder + "/head.ic";
    // Each test starts with no cached picture (tests may share a process).
    g_remove(m_cache.c_str());
    CProfileStore(CProfileStore::DefaultPath()).WriteString("Default", "sourceIconUrl", "before");
  }
  ImageContainer& Avatar() { return m_dlg->CaptionBar().m_avatarButton.m_iconImages; }
  std::string StoredUrl() { return CProfileStore(CProfileStore::DefaultPath()).GetString("Default", "sourceIconUrl", ""); }
  bool WaitForDownloads() { return RunUntil([&] { return !m_dlg->AvatarDownloadRunning(); }); }

  std::string m_folder;
  std::string m_cache;
};

TEST_F(LoginTest, ANewAddressShowsThePlaceholderThenThePicture) {
  m_server.SetDelay("/a.png", 500);
  m_dlg->OnUserLogin("u1", "玩家一号", m_server.Url("/a.png"));
  EXPECT_EQ(m_dlg->CaptionBar().m_titleButton.m_strText, "玩家一号");
  EXPECT_EQ(Avatar().m_width, 50u) << "the placeholder while downloading";
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(Avatar().m_width, 64u);
  EXPECT_EQ(StoredUrl(), m_server.Url("/a.png"));
  EXPECT_EQ(ReadFile(m_cache), Png(64, 64));

  // The request: our user agent, no validators, nothing from a cache.
  const auto request = *std::find_if(m_server.Requests().begin(), m_server.Requests().end(),
                                     [](const auto& r) { return r.path == "/a.png"; });
  EXPECT_EQ(request.headers.at("user-agent"), "Orvane");
  EXPECT_EQ(request.headers.count("if-none-match"), 0u);
  EXPECT_EQ(request.headers.count("if-modified-since"), 0u);
  EXPECT_EQ(request.headers.at("cache-control"), "no-cache");

  // The same address again: the cached file, no request at all.
  m_dlg->OnUserLogout();
  EXPECT_EQ(Avatar().m_width, 50u);
  EXPECT_EQ(m_dlg->CaptionBar().m_titleButton.m_strText, "Orvane");
  const size_t requests = m_server.Requests().size();
  m_dlg->OnUserLogin("u1", "玩家一号", m_server.Url("/a.png"));
  EXPECT_EQ(Avatar().m_width, 64u);
  RunFor(200);
  EXPECT_EQ(m_server.Requests().size(), requests);
}

TEST_F(LoginTest, AFailedDownloadKeepsThePlaceholderTheStoredAddressAndTheOldPicture) {
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/a.png"));
  ASSERT_TRUE(WaitForDownloads());
  const std::string before = ReadFile(m_cache);
  m_server.SetStatus("/missing.png", 404);
  m_server.AddPage("/missing.png", "<html>not found</html>");
  m_server.SetStatus("/missing.png", 404);
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/missing.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(Avatar().m_width, 50u);
  EXPECT_EQ(StoredUrl(), m_server.Url("/a.png"));
  EXPECT_EQ(ReadFile(m_cache), before);
  EXPECT_EQ(FilesIn(m_folder), (std::vector<std::string>{"head.ic", "private.ini"}));
}

TEST_F(LoginTest, OnlyWebAddressesAreDownloaded) {
  CTempDir elsewhere;
  WriteFile(elsewhere / "secret.txt", "secret");
  for (const std::string& address : {"file://" + (elsewhere / "secret.txt"), std::string("ftp://a.example/a.png"),
                                     std::string("not an address")}) {
    m_dlg->OnUserLogin("u1", "one", address);
    ASSERT_TRUE(WaitForDownloads());
    EXPECT_EQ(Avatar().m_width, 50u) << address;
    EXPECT_EQ(StoredUrl(), "before") << address;
    EXPECT_FALSE(g_file_test(m_cache.c_str(), G_FILE_TEST_EXISTS)) << address;
  }
}

TEST_F(LoginTest, TheBodyIsStoredWhole) {
  std::string body;
  for (int i = 0; i < 1500; ++i) body += static_cast<char>(i * 7);
  m_server.AddPage("/odd.bin", body, "application/octet-stream");
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/odd.bin"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(ReadFile(m_cache).size(), 1500u);
  EXPECT_EQ(ReadFile(m_cache), body);
}

TEST_F(LoginTest, ABodyLargerThanAnyAvatarFailsAndLeavesNoFile) {
  m_server.AddPage("/huge.png", std::string(5 * 1024 * 1024, 'x'), "image/png");
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/huge.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(Avatar().m_width, 50u);
  EXPECT_EQ(StoredUrl(), "before");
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

TEST_F(LoginTest, ADownloadThatEndsAfterAnotherLoginIsIgnoredAndLeavesNoFile) {
  m_server.SetDelay("/a.png", 800);
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/a.png"));
  m_dlg->OnUserLogout();
  m_dlg->OnUserLogin("u2", "two", m_server.Url("/b.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(Avatar().m_width, 40u);
  EXPECT_EQ(StoredUrl(), m_server.Url("/b.png"));
  EXPECT_EQ(ReadFile(m_cache), Png(40, 40));
  EXPECT_EQ(FilesIn(m_folder), (std::vector<std::string>{"head.ic", "private.ini"}));

  // The same user again, but a newer login: the older download still loses.
  m_server.SetDelay("/a.png", 800);
  m_dlg->OnUserLogin("u2", "two", m_server.Url("/a.png"));
  m_dlg->OnUserLogin("u2", "two", m_server.Url("/b.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(StoredUrl(), m_server.Url("/b.png"));
}

TEST_F(LoginTest, ADownloadThatEndsAfterTheWindowIsGoneLeavesNoFile) {
  m_server.SetDelay("/a.png", 500);
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/a.png"));
  m_dlg.reset();
  RunFor(1200);
  EXPECT_EQ(FilesIn(m_folder), std::vector<std::string>{"private.ini"});
}

TEST_F(LoginTest, TheTitleIsCappedAfterALoginAndWholeAfterALogout) {
  const std::string longName(60, 'W');
  m_dlg->OnUserLogin("u1", longName, std::nullopt);
  EXPECT_EQ(m_dlg->CaptionBar().m_titleButton.m_rect.width, 300);
  EXPECT_EQ(m_dlg->UserId(), std::optional<std::string>("u1"));
  m_dlg->OnUserLogout();
  EXPECT_LT(m_dlg->CaptionBar().m_titleButton.m_rect.width, 300);
  EXPECT_EQ(m_dlg->UserId(), std::optional<std::string>(""));
}

TEST_F(LoginTest, TheTopUpPageNeedsALogin) {
  CMessageBoxAnswerer answerer({GTK_RESPONSE_OK});
  m_dlg->OpenUrlIfLoggedIn("http://pay.example/pay.htm");
  ASSERT_EQ(answerer.Boxes().size(), 1u);
  EXPECT_EQ(answerer.Boxes()[0].text, "还没有登录呢！");
  m_dlg->OnUserLogin("", "nobody", std::nullopt);
  m_dlg->OpenUrlIfLoggedIn("http://pay.example/pay.htm");
  EXPECT_EQ(answerer.Boxes().size(), 2u);
  m_dlg->OnUserLogin("u1", "one", std::nullopt);
  m_dlg->OpenUrlIfLoggedIn("http://pay.example/pay.htm");
  EXPECT_TRUE(RunUntil([] { return TestEnvironment::OpenedUris() == "http://pay.example/pay.htm\n"; }))
      << TestEnvironment::OpenedUris();
  EXPECT_EQ(answerer.Boxes().size(), 2u);
}

}  // namespace
