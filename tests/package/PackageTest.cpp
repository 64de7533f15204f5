// The Debian package made from this build (by its CPack configuration, as
// tools/package makes it), unpacked into a folder of the test's own where
// dpkg would put it under /, and the program started from there.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <regex>

#include "BuildConfig.h"
#include "MainLoop.h"
#include "RunningProgram.h"
#include "TempDir.h"
#include "TestServer.h"

namespace {

const std::string kVersion = BuildConfig::kVersion;

class PackageTest : public testing::Test {
 protected:
  void SetUp() override {
    const CCommandResult pack =
        RunCommand({ORVANE_TEST_CPACK, "--config", ORVANE_TEST_BUILD_DIR "/CPackConfig.cmake", "-B", m_dir / "out"});
    ASSERT_EQ(pack.exitStatus, 0) << pack.out;
    m_deb = m_dir / ("out/orvane_" + kVersion + "_amd64.deb");
    const CCommandResult unpack = RunCommand({"dpkg-deb", "-x", m_deb, m_root});
    ASSERT_EQ(unpack.exitStatus, 0) << unpack.out;
  }

  std::string ControlField(const std::string& name) { return RunCommand({"dpkg-deb", "-f", m_deb, name}).out; }

  CTempDir m_dir;
  const std::string m_root = m_dir / "root";
  std::string m_deb;
};

TEST_F(PackageTest, HoldsTheProgramItsExtensionAndWhatTheDesktopShows) {
  for (const char* file : {"usr/bin/orvane", "usr/lib/orvane/web-extensions/liborvane-webext.so",
                           "usr/share/applications/orvane.desktop", "usr/share/metainfo/org.orvane.Orvane.metainfo.xml",
                           "usr/share/man/man1/orvane.1.gz", "usr/share/doc/orvane/copyright",
                           "usr/share/doc/orvane/changelog.gz", "usr/share/icons/hicolor/scalable/apps/orvane.svg"}) {
    EXPECT_FALSE(ReadFile(m_root + "/" + file).empty()) << file;
  }
  EXPECT_TRUE(g_file_test((m_root + "/usr/bin/orvane").c_str(), G_FILE_TEST_IS_EXECUTABLE));

  // Each icon is drawn at the size its folder names.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    int width = 0, height = 0;
    const std::string icon = m_root + "/usr/share/icons/hicolor/" + name + "/apps/orvane.png";
    ASSERT_NE(gdk_pixbuf_get_file_info(icon.c_str(), &width, &height), nullptr) << icon;
    EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), name);
  }

  // The metadata names the desktop entry and the release being packaged.
  const std::string metainfo = ReadFile(m_root + "/usr/share/metainfo/org.orvane.Orvane.metainfo.xml");
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">orvane.desktop</launchable>"), std::string::npos);
  EXPECT_NE(metainfo.find("<release version=\"" + kVersion + "\""), std::string::npos)
      << "data/changelog has no entry for " << kVersion;
}

TEST_F(PackageTest, DependsOnTheLibrariesItsBinariesLinkAndOnTheFonts) {
  EXPECT_EQ(ControlField("Package"), "orvane\n");
  EXPECT_EQ(ControlField("Version"), kVersion + "\n");
  EXPECT_EQ(ControlField("Architecture"), "amd64\n");
  const std::string depends = ControlField("Depends");
  // GTK and WebKit for the program, the web extension's own library, and
  // the CJK faces the chrome's text is drawn in.
  for (const char* package : {"libgtk-3-0", "libwebkit2gtk-4.1-0", "libjavascriptcoregtk-4.1-0", "fonts-noto-cjk"}) {
    EXPECT_TRUE(std::regex_search(depends, std::regex(std::string("(^|, )") + package + "( |,|$)")))
        << package << " missing from: " << depends;
  }
}

TEST_F(PackageTest, TheManualPageDescribesEveryOptionOfTheHelp) {
  const CCommandResult help = RunCommand({m_root + "/usr/bin/orvane", "--help"});
  ASSERT_EQ(help.exitStatus, 0);
  std::string manual = RunCommand({"gzip", "-dc", m_root + "/usr/share/man/man1/orvane.1.gz"}).out;
  manual = std::regex_replace(manual, std::regex(R"(\\-)"), "-");

  std::set<std::string> options;
  const std::regex option(R"(--[a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option); it != std::sregex_iterator(); ++it) {
    options.insert(it->str());
  }
  ASSERT_FALSE(options.empty()) << help.out;
  for (const std::string& name : options) EXPECT_NE(manual.find(name), std::string::npos) << name;
}

TEST_F(PackageTest, TheUnpackedProgramRunsWithTheExtensionUnpackedBesideIt) {
  const std::string program = m_root + "/usr/bin/orvane";
  const CCommandResult version = RunCommand({program, "--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, "Orvane " + kVersion + "\n");

  // Folders and a session bus of the test's own, so no other copy of the
  // program takes the start over.
  std::map<std::string, std::string> env = {{"G_MESSAGES_DEBUG", "Orvane-WebExtension"}};
  for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
    env[folder] = m_dir / folder;
    g_mkdir_with_parents(env[folder].c_str(), 0700);
  }
  CBackgroundProcess bus({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"}, {},
                         m_dir / "bus");
  ASSERT_TRUE(RunUntil([&] { return bus.Output().find('\n') != std::string::npos; }));
  env["DBUS_SESSION_BUS_ADDRESS"] = bus.Output().substr(0, bus.Output().find('\n'));

  // The home page's origin is trusted: its script stores a value through
  // window.external, reads it back and reports what it got.
  CTestServer server;
  server.AddPage("/portal",
                 "<title>Portal</title><script>"
                 "let seen;"
                 "try { window.external.setIntValue('packaged', 42); seen = window.external.getIntValue('packaged'); }"
                 "catch (e) { seen = e.name; }"
                 "new Image().src = '/bridge/' + seen;"
                 "</script>");
  CBackgroundProcess run({program, "--home", server.Url("/portal")}, env, m_dir / "output");
  std::string report;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (const CTestServer::Request& request : server.Requests()) {
          if (request.path.rfind("/bridge/", 0) == 0) report = request.path;
        }
        return !report.empty() || !run.Running();
      },
      60000))
      << run.Output();
  EXPECT_EQ(report, "/bridge/42") << run.Output();
  EXPECT_NE(run.Output().find("Web extension ready"), std::string::npos) << run.Output();
  EXPECT_EQ(run.Output().find("The web extension was found neither"), std::string::npos) << run.Output();
}

}  // namespace
