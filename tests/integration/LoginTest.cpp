// Login, logout and the avatar in the real main window, with pictures from a
// local server.

#include <gtest/gtest.h>
#include <glib/gstdio.h>

#include <cstdio>
#include <sstream>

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

// A PNG picture of the given size, of pixels of every colour, so its bytes
// are many.
std::string Png(int width, int height) {
  CPixelSurface picture(width, height);
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245 + 12345;
      cairo_set_source_rgb(picture.Cr(), (noise >> 8 & 255) / 255.0, (noise >> 16 & 255) / 255.0, 0.5);
      cairo_rectangle(picture.Cr(), x, y, 1, 1);
      cairo_fill(picture.Cr());
    }
  }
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

std::string FirstHalf(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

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
    // Shown at the size drawn, 48 pixels at the longer side: 48 × 24 and
    // 48 × 48.
    m_server.AddPage("/a.png", Png(64, 32), "image/png");
    m_server.AddPage("/b.png", Png(40, 40), "image/png");
    OpenMainWindow();
    m_folder = AppFolders::SettingsFolder();
    m_cache = m_folder + "/head.ic";
    // Each test starts with no cached picture (tests may share a process).
    g_remove(m_cache.c_str());
    CProfileStore(CProfileStore::DefaultPath()).WriteString("Default", "sourceIconUrl", "before");
  }
  const ImageContainer& Avatar() { return m_dlg->CaptionBar().Avatar().m_iconImages; }
  // The placeholder and the logged-out picture are 50 × 50.
  bool ShowsPlaceholder() { return Avatar().m_width == 50; }
  std::string StoredUrl() { return CProfileStore(CProfileStore::DefaultPath()).GetString("Default", "sourceIconUrl", ""); }
  bool WaitForDownloads() { return RunUntil([&] { return !m_dlg->AvatarBusy(); }); }

  std::string m_folder;
  std::string m_cache;
};

TEST_F(LoginTest, ANewAddressShowsThePlaceholderThenThePicture) {
  m_server.SetDelay("/a.png", 500);
  m_dlg->OnUserLogin("u1", "玩家一号", m_server.Url("/a.png"));
  EXPECT_EQ(m_dlg->CaptionBar().Title().m_strText, "玩家一号");
  EXPECT_TRUE(ShowsPlaceholder()) << "the placeholder while downloading";
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(Avatar().m_width, 48u);
  EXPECT_EQ(Avatar().m_height, 24u);
  EXPECT_EQ(StoredUrl(), m_server.Url("/a.png"));
  EXPECT_EQ(ReadFile(m_cache), Png(64, 32));

  // The request: our user agent, no validators, nothing from a cache.
  const auto request = *std::find_if(m_server.Requests().begin(), m_server.Requests().end(),
                                     [](const auto& r) { return r.path == "/a.png"; });
  EXPECT_EQ(request.headers.at("user-agent"), "Orvane");
  EXPECT_EQ(request.headers.count("if-none-match"), 0u);
  EXPECT_EQ(request.headers.count("if-modified-since"), 0u);
  EXPECT_EQ(request.headers.at("cache-control"), "no-cache");

  // The same address again: the cached file, no request at all.
  m_dlg->OnUserLogout();
  EXPECT_TRUE(ShowsPlaceholder());
  EXPECT_EQ(m_dlg->CaptionBar().Title().m_strText, "Orvane");
  // The portal's own requests may go on meanwhile: only the picture's count.
  const int requests = m_server.RequestCount("/a.png");
  m_dlg->OnUserLogin("u1", "玩家一号", m_server.Url("/a.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(Avatar().m_height, 24u);
  RunFor(200);
  EXPECT_EQ(m_server.RequestCount("/a.png"), requests);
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
  EXPECT_TRUE(ShowsPlaceholder());
  EXPECT_EQ(StoredUrl(), m_server.Url("/a.png"));
  EXPECT_EQ(ReadFile(m_cache), before);
  EXPECT_EQ(FilesIn(m_folder), (std::vector<std::string>{"head.ic", "private.ini"}));
}

struct NotAPictureCase {
  const char* name;
  std::string body;
  const char* type;
  friend void PrintTo(const NotAPictureCase& c, std::ostream* os) { *os << c.name; }
};

class NotAPictureTest : public LoginTest, public testing::WithParamInterface<NotAPictureCase> {};

// A reply that does not decode as a raster picture is a failed download:
// the cached picture and its address stay, and no file is left behind.
TEST_P(NotAPictureTest, IsAFailedDownload) {
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/a.png"));
  ASSERT_TRUE(WaitForDownloads());
  m_server.AddPage("/bad", GetParam().body, GetParam().type);
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/bad"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(m_server.RequestCount("/bad"), 1);
  EXPECT_TRUE(ShowsPlaceholder());
  EXPECT_EQ(StoredUrl(), m_server.Url("/a.png"));
  EXPECT_EQ(ReadFile(m_cache), Png(64, 32));
  EXPECT_EQ(FilesIn(m_folder), (std::vector<std::string>{"head.ic", "private.ini"}));
}

// Rendered, this document takes the engine of pictures a minute and
// hundreds of megabytes; it is never rendered.
const char* const kHeavySvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='4096' height='4096'>"
    "<filter id='f'><feTurbulence baseFrequency='0.9' numOctaves='10'/><feGaussianBlur stdDeviation='90'/></filter>"
    "<rect width='4096' height='4096' filter='url(#f)'/></svg>";

INSTANTIATE_TEST_SUITE_P(
    Replies, NotAPictureTest,
    testing::Values(NotAPictureCase{"HtmlAnswered200", "<html><body>not found</body></html>", "text/html"},
                    NotAPictureCase{"Empty", "", "image/png"},
                    NotAPictureCase{"TruncatedPng", FirstHalf(Png(64, 32)), "image/png"},
                    NotAPictureCase{"Svg", kHeavySvg, "image/svg+xml"},
                    NotAPictureCase{"SvgCalledAPng", kHeavySvg, "image/png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTest, ACachedPictureThatNoLongerDecodesIsDownloadedAgain) {
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/a.png"));
  ASSERT_TRUE(WaitForDownloads());
  // Cut short by another program.
  WriteFile(m_cache, Png(64, 32).substr(0, 100));
  m_dlg->OnUserLogout();
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/a.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(m_server.RequestCount("/a.png"), 2);
  EXPECT_EQ(Avatar().m_height, 24u);
  EXPECT_EQ(ReadFile(m_cache), Png(64, 32));
}

// A page logging in again and again while the avatar's server never
// answers: one download at a time, and the window goes at once.
TEST_F(LoginTest, LoginsInALoopHoldOneDownloadAndNothingWaitsAtTheEnd) {
  // A server of the avatars' own: the pages' engine keeps connections to
  // the portal's.
  CTestServer pictures;
  for (int i = 0; i < 50; ++i) {
    const std::string path = "/slow" + std::to_string(i) + ".png";
    pictures.AddPage(path, Png(8, 8), "image/png");
    pictures.SetDelay(path, 120000);
    m_dlg->OnUserLogin("u1", "one", pictures.Url(path));
    // Each one reaches the server before the next login.
    ASSERT_TRUE(RunUntil([&] { return pictures.RequestCount(path) == 1; })) << i;
  }
  RunFor(500);
  EXPECT_TRUE(m_dlg->AvatarBusy());
  EXPECT_LE(OpenConnectionsTo(pictures.Port()), 1);
  // Meanwhile the window answers: the caption bar's maximise button.
  CCaptionBar& bar = m_dlg->CaptionBar();
  const CMagicButton* maximise = bar.FindButton(CCaptionBar::kIdMaximise);
  const CPoint centre{maximise->m_rect.x + 5, maximise->m_rect.y + 5};
  bar.OnLButtonDown(centre);
  bar.OnLButtonUp(centre);
  EXPECT_TRUE(RunUntil([&] { return bar.IsMaximised() != 0; }));
  m_dlg.reset();
  RunFor(300);
  EXPECT_EQ(FilesIn(m_folder), std::vector<std::string>{"private.ini"});
}

TEST_F(LoginTest, OnlyWebAddressesAreDownloaded) {
  CTempDir elsewhere;
  WriteFile(elsewhere / "secret.txt", "secret");
  for (const std::string& address : {"file://" + (elsewhere / "secret.txt"), std::string("ftp://a.example/a.png"),
                                     std::string("not an address")}) {
    m_dlg->OnUserLogin("u1", "one", address);
    ASSERT_TRUE(WaitForDownloads());
    EXPECT_TRUE(ShowsPlaceholder()) << address;
    EXPECT_EQ(StoredUrl(), "before") << address;
    EXPECT_FALSE(g_file_test(m_cache.c_str(), G_FILE_TEST_EXISTS)) << address;
  }
}

TEST_F(LoginTest, TheBodyIsStoredWholeWhateverTypeTheServerGivesIt) {
  // Far larger than one chunk of the transfer, served as no picture type.
  const std::string body = Png(300, 200);
  ASSERT_GT(body.size(), 100u * 1024);
  m_server.AddPage("/odd.bin", body, "application/octet-stream");
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/odd.bin"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(ReadFile(m_cache).size(), body.size());
  EXPECT_EQ(ReadFile(m_cache), body);
  EXPECT_EQ(Avatar().m_height, 32u);
}

TEST_F(LoginTest, ABodyLargerThanAnyAvatarFailsAndLeavesNoFile) {
  m_server.AddPage("/huge.png", std::string(5 * 1024 * 1024, 'x'), "image/png");
  m_dlg->OnUserLogin("u1", "one", m_server.Url("/huge.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_TRUE(ShowsPlaceholder());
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
  EXPECT_EQ(Avatar().m_height, 48u);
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
  EXPECT_EQ(m_dlg->CaptionBar().Title().m_rect.width, 300);
  EXPECT_EQ(m_dlg->UserId(), std::optional<std::string>("u1"));
  m_dlg->OnUserLogout();
  EXPECT_LT(m_dlg->CaptionBar().Title().m_rect.width, 300);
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
