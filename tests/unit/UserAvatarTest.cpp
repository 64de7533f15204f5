// The user's picture on its own: a real download from the test's server,
// the cache file and the profile in a folder of the test's own, and what
// the caption bar would be given to show.

#include <gtest/gtest.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "MainLoop.h"
#include "NoisyPng.h"
#include "ProfileStore.h"
#include "Resources.h"
#include "TempDir.h"
#include "TestServer.h"
#include "UserAvatar.h"

namespace {

// Drives CUserAvatar through logins and logouts against a local server, runs the main loop until
// it is no longer busy, then compares what is left with what was there before. The results are
// read in three places: m_shown, which the two show callbacks overwrite, the address in the
// profile, and the bytes of head.ic. Pages, statuses and delays are set on the server before the
// login that asks for them. A rejected reply may change m_shown but neither of the other two.
class UserAvatarTest : public testing::Test {
 protected:
  void SetUp() override {
    // Shown at the size drawn, 48 pixels at the longer side: 48 × 24 and
    // 48 × 48.
    m_server.AddPage("/a.png", NoisyPng(64, 32), "image/png");
    // Smaller than the size drawn, so it is enlarged by 48 / 40; its square shape tells it from
    // the first picture in m_shown.
    m_server.AddPage("/b.png", NoisyPng(40, 40), "image/png");
    // Matches no page of the server, so a test can tell an untouched address from a newly stored
    // one.
    m_profile.WriteString("Default", "sourceIconUrl", "before");
    NewAvatar();
  }

  void NewAvatar() {
    // The callbacks put text in m_shown: "picture" and an id for a built-in picture, width x
    // height for a decoded one. Each call replaces the last, so a check sees the latest display.
    m_avatar = std::make_unique<CUserAvatar>(
        m_profile, m_folder.Path(),
        CUserAvatar::CShow{[this](int id) { m_shown = "picture " + std::to_string(id); },
                           [this](const AvatarPicture::CDecoded& picture) {
                             m_shown = std::to_string(gdk_pixbuf_get_width(picture.normal.get())) + "x" +
                                       std::to_string(gdk_pixbuf_get_height(picture.normal.get()));
                           }});
  }
  bool ShowsPlaceholder() const { return m_shown == "picture " + std::to_string(Resources::kIdPendingAvatar); }
  std::string StoredUrl() { return m_profile.GetString("Default", "sourceIconUrl", ""); }
  bool WaitForDownloads() { return RunUntil([&] { return !m_avatar->Busy(); }); }
  std::string Cache() const { return m_folder / "head.ic"; }
  // The folder's files, the profile's aside.
  std::vector<std::string> Files() const {
    // A leftover of a download in this folder would be listed too. The prefix filter drops
    // profile.sqlite and whatever SQLite keeps beside it under that name, such as a journal.
    std::vector<std::string> files = FilesIn(m_folder.Path());
    std::erase_if(files, [](const std::string& name) { return name.starts_with("profile"); });
    return files;
  }

  // The order matters: m_profile's file lies in m_folder, and m_avatar, declared last, is
  // destroyed first, while the m_shown its callbacks write to still exists.
  CTestServer m_server;
  CTempDir m_folder;
  CProfileStore m_profile{m_folder / "profile.sqlite"};
  std::string m_shown;
  std::unique_ptr<CUserAvatar> m_avatar;
};

TEST_F(UserAvatarTest, ANewAddressShowsThePlaceholderThenThePicture) {
  // Holds the reply back, so the placeholder is still up at the first check.
  m_server.SetDelay("/a.png", 500);
  m_avatar->OnLogin(m_server.Url("/a.png"));
  EXPECT_TRUE(ShowsPlaceholder()) << "the placeholder while downloading: " << m_shown;
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(m_shown, "48x24");
  EXPECT_EQ(StoredUrl(), m_server.Url("/a.png"));
  // The cache holds the bytes as served, 64 × 32, not the reduced picture shown.
  EXPECT_EQ(ReadFile(Cache()), NoisyPng(64, 32));

  // The request: our user agent, no validators, nothing from a cache.
  const auto request = *std::find_if(m_server.Requests().begin(), m_server.Requests().end(),
                                     [](const auto& r) { return r.path == "/a.png"; });
  EXPECT_EQ(request.headers.at("user-agent"), "Orvane");
  // With a validator the server could answer 304 without a body, leaving nothing to store.
  EXPECT_EQ(request.headers.count("if-none-match"), 0u);
  EXPECT_EQ(request.headers.count("if-modified-since"), 0u);
  EXPECT_EQ(request.headers.at("cache-control"), "no-cache");

  // The same address again: the cached file, no request at all.
  m_avatar->OnLogout();
  // Logging out replaces the text in m_shown, so the 48x24 checked below cannot be left from the
  // first login.
  EXPECT_EQ(m_shown, "picture " + std::to_string(Resources::kIdLoggedOutAvatar));
  m_avatar->OnLogin(m_server.Url("/a.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(m_shown, "48x24");
  // Gives a stray request time to reach the server before they are counted.
  RunFor(200);
  EXPECT_EQ(m_server.RequestCount("/a.png"), 1);
}

TEST_F(UserAvatarTest, AFailedDownloadKeepsThePlaceholderTheStoredAddressAndTheOldPicture) {
  m_avatar->OnLogin(m_server.Url("/a.png"));
  ASSERT_TRUE(WaitForDownloads());
  // The good download before this provides the address and the file that the 404 must leave alone.
  const std::string before = ReadFile(Cache());
  m_server.AddPage("/missing.png", "<html>not found</html>");
  m_server.SetStatus("/missing.png", 404);
  m_avatar->OnLogin(m_server.Url("/missing.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_TRUE(ShowsPlaceholder());
  EXPECT_EQ(StoredUrl(), m_server.Url("/a.png"));
  EXPECT_EQ(ReadFile(Cache()), before);
  EXPECT_EQ(Files(), std::vector<std::string>{"head.ic"});
}

struct NotAPictureCase {
  const char* name;
  // A std::string with its own length, as PNG data may contain zero bytes.
  std::string body;
  const char* type;
  // GoogleTest prints a failing case through this: its name instead of the raw body.
  friend void PrintTo(const NotAPictureCase& c, std::ostream* os) { *os << c.name; }
};

class NotAPictureTest : public UserAvatarTest, public testing::WithParamInterface<NotAPictureCase> {};

// A reply that does not decode as a raster picture is a failed download:
// the cached picture and its address stay, and no file is left behind.
TEST_P(NotAPictureTest, IsAFailedDownload) {
  m_avatar->OnLogin(m_server.Url("/a.png"));
  ASSERT_TRUE(WaitForDownloads());
  m_server.AddPage("/bad", GetParam().body, GetParam().type);
  m_avatar->OnLogin(m_server.Url("/bad"));
  ASSERT_TRUE(WaitForDownloads());
  // Shows that the reply was really fetched and then turned down, and not asked for again.
  EXPECT_EQ(m_server.RequestCount("/bad"), 1);
  EXPECT_TRUE(ShowsPlaceholder());
  EXPECT_EQ(StoredUrl(), m_server.Url("/a.png"));
  EXPECT_EQ(ReadFile(Cache()), NoisyPng(64, 32));
  EXPECT_EQ(Files(), std::vector<std::string>{"head.ic"});
}

// Rendered, this document takes the engine of pictures a minute and
// hundreds of megabytes; it is never rendered.
const char* const kHeavySvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='4096' height='4096'>"
    "<filter id='f'><feTurbulence baseFrequency='0.9' numOctaves='10'/><feGaussianBlur stdDeviation='90'/></filter>"
    "<rect width='4096' height='4096' filter='url(#f)'/></svg>";

// The same SVG comes under its own type and as a PNG, so the refusal cannot rest on the declared
// type. The names end up in the test names, where GoogleTest accepts letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, NotAPictureTest,
    testing::Values(NotAPictureCase{"HtmlAnswered200", "<html><body>not found</body></html>", "text/html"},
                    NotAPictureCase{"Empty", "", "image/png"},
                    NotAPictureCase{"TruncatedPng", NoisyPng(64, 32).substr(0, NoisyPng(64, 32).size() / 2),
                                    "image/png"},
                    NotAPictureCase{"Svg", kHeavySvg, "image/svg+xml"},
                    NotAPictureCase{"SvgCalledAPng", kHeavySvg, "image/png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserAvatarTest, ACachedPictureThatNoLongerDecodesIsDownloadedAgain) {
  m_avatar->OnLogin(m_server.Url("/a.png"));
  ASSERT_TRUE(WaitForDownloads());
  // Cut short by another program.
  WriteFile(Cache(), NoisyPng(64, 32).substr(0, 100));
  m_avatar->OnLogout();
  m_avatar->OnLogin(m_server.Url("/a.png"));
  ASSERT_TRUE(WaitForDownloads());
  // The address still matches the stored one, so the second request can come only from the damaged
  // file.
  EXPECT_EQ(m_server.RequestCount("/a.png"), 2);
  EXPECT_EQ(m_shown, "48x24");
  EXPECT_EQ(ReadFile(Cache()), NoisyPng(64, 32));
}

TEST_F(UserAvatarTest, OnlyWebAddressesAreDownloaded) {
  CTempDir elsewhere;
  WriteFile(elsewhere / "secret.txt", "secret");
  // The file address names a file that exists, so a missing file cannot be why nothing is stored.
  for (const std::string& address : {"file://" + (elsewhere / "secret.txt"), std::string("ftp://a.example/a.png"),
                                     std::string("not an address")}) {
    m_avatar->OnLogin(address);
    ASSERT_TRUE(WaitForDownloads());
    EXPECT_TRUE(ShowsPlaceholder()) << address;
    EXPECT_EQ(StoredUrl(), "before") << address;
    EXPECT_FALSE(g_file_test(Cache().c_str(), G_FILE_TEST_EXISTS)) << address;
  }
}

TEST_F(UserAvatarTest, TheBodyIsStoredWholeWhateverTypeTheServerGivesIt) {
  // Far larger than one chunk of the transfer, served as no picture type.
  const std::string body = NoisyPng(300, 200);
  // Guards the test itself: a body that compressed well might fit in one chunk.
  ASSERT_GT(body.size(), 100u * 1024);
  m_server.AddPage("/odd.bin", body, "application/octet-stream");
  m_avatar->OnLogin(m_server.Url("/odd.bin"));
  ASSERT_TRUE(WaitForDownloads());
  // The sizes come first, so a body cut short shows up as two numbers.
  EXPECT_EQ(ReadFile(Cache()).size(), body.size());
  EXPECT_EQ(ReadFile(Cache()), body);
  // 300 × 200 scaled by 48 / 300 gives 48 × 32.
  EXPECT_EQ(m_shown, "48x32");
}

TEST_F(UserAvatarTest, ABodyLargerThanAnyAvatarFailsAndLeavesNoFile) {
  m_server.AddPage("/huge.png", std::string(5 * 1024 * 1024, 'x'), "image/png");
  m_avatar->OnLogin(m_server.Url("/huge.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_TRUE(ShowsPlaceholder());
  EXPECT_EQ(StoredUrl(), "before");
  // No login succeeded before, so not even head.ic may be there.
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(UserAvatarTest, ADownloadThatEndsAfterAnotherLoginIsIgnoredAndLeavesNoFile) {
  // Makes the first login's reply come after the second login's.
  m_server.SetDelay("/a.png", 800);
  m_avatar->OnLogin(m_server.Url("/a.png"));
  m_avatar->OnLogout();
  m_avatar->OnLogin(m_server.Url("/b.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(m_shown, "48x48");
  EXPECT_EQ(StoredUrl(), m_server.Url("/b.png"));
  EXPECT_EQ(ReadFile(Cache()), NoisyPng(40, 40));
  EXPECT_EQ(Files(), std::vector<std::string>{"head.ic"});

  // A newer login of the same picture's owner: the older download still
  // loses.
  m_server.SetDelay("/a.png", 800);
  m_avatar->OnLogin(m_server.Url("/a.png"));
  // No logout comes between this time, so the newer login alone must make the older download lose.
  m_avatar->OnLogin(m_server.Url("/b.png"));
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(StoredUrl(), m_server.Url("/b.png"));
}

TEST_F(UserAvatarTest, ADownloadThatEndsAfterTheAvatarIsGoneLeavesNoFileAndShowsNothing) {
  m_server.SetDelay("/a.png", 500);
  m_avatar->OnLogin(m_server.Url("/a.png"));
  // Removes the placeholder's text, so that anything found at the end was shown after the avatar
  // was destroyed.
  m_shown.clear();
  m_avatar.reset();
  // Runs well past the delay of 500, so a late reply would have had its chance to write or show
  // something.
  RunFor(1200);
  EXPECT_EQ(Files(), std::vector<std::string>{});
  EXPECT_EQ(m_shown, "");
}

}  // namespace
