// Addresses handed to the user's default browser: the test process's
// recording browser, a browser that cannot be started, or none at all.

#include <gtest/gtest.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <ostream>

#include "DefaultBrowser.h"
#include "MainLoop.h"
#include "MessageBoxAnswerer.h"
#include "OwnedWidget.h"
#include "TempDir.h"
#include "TestEnvironment.h"

namespace {

struct AddressCase {
  const char* name;
  const char* address;
  // What the browser is given; null when the address is refused.
  const char* opened;
  friend void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }
};

class DefaultBrowserAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(DefaultBrowserAddressTest, WebAddressesAreOpenedAndOthersRefusedUntouched) {
  const AddressCase& c = GetParam();
  CMessageBoxAnswerer answerer({GTK_RESPONSE_OK});
  EXPECT_EQ(DefaultBrowser::Open(nullptr, c.address), c.opened != nullptr);
  if (c.opened) {
    EXPECT_TRUE(RunUntil([&] { return TestEnvironment::OpenedUris() == std::string(c.opened) + "\n"; }))
        << TestEnvironment::OpenedUris();
  } else {
    RunFor(300);
    EXPECT_EQ(TestEnvironment::OpenedUris(), "");
  }
  // A refused address is the page's doing, not a fault to tell the user of.
  EXPECT_TRUE(answerer.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, DefaultBrowserAddressTest,
    testing::Values(AddressCase{"Http", "http://a.example/x?y=1", "http://a.example/x?y=1"},
                    AddressCase{"HttpsInCapitals", "HTTPS://a.example/", "HTTPS://a.example/"},
                    AddressCase{"NoScheme", "www.orvane.example/pay.htm", "http://www.orvane.example/pay.htm"},
                    AddressCase{"HostAndPort", "localhost:8080/help", "http://localhost:8080/help"},
                    AddressCase{"OtherScheme", "x-orvane-test:foo", nullptr},
                    AddressCase{"File", "file:///etc/passwd", nullptr},
                    AddressCase{"Script", "javascript:alert(1)", nullptr},
                    AddressCase{"Mail", "mailto:someone@a.example", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
  const char* name;
  // The desktop entry of the browser, or null for no browser at all.
  const char* desktopEntry;
  friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

class MissingBrowserTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(MissingBrowserTest, TheUserIsToldTheAddressCouldNotBeOpened) {
  // Set before anything in this process asks who the browser is.
  const std::string applications = std::string(g_get_user_data_dir()) + "/applications";
  const std::string entry = applications + "/orvane-test-browser.desktop";
  g_remove(entry.c_str());
  if (GetParam().desktopEntry) WriteFile(entry, GetParam().desktopEntry);
  // The machine's own browsers are taken off the user's list (read from
  // their desktop entries: asking GIO now would fix what it knows).
  std::string browsers;
  for (const char* const* dir = g_get_system_data_dirs(); *dir; ++dir) {
    const std::string folder = std::string(*dir) + "/applications";
    GDir* entries = g_dir_open(folder.c_str(), 0, nullptr);
    while (const char* name = entries ? g_dir_read_name(entries) : nullptr) {
      if (g_str_has_suffix(name, ".desktop") &&
          ReadFile(folder + "/" + name).find("x-scheme-handler/http") != std::string::npos) {
        browsers += std::string(name) + ";";
      }
    }
    if (entries) g_dir_close(entries);
  }
  WriteFile(std::string(g_get_user_config_dir()) + "/mimeapps.list",
            "[Removed Associations]\nx-scheme-handler/http=" + browsers + "\nx-scheme-handler/https=" + browsers +
                "\n");

  COwnedWidget window(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_widget_show(window.get());
  CMessageBoxAnswerer answerer({GTK_RESPONSE_OK});
  EXPECT_FALSE(DefaultBrowser::Open(window.get(), "http://a.example/help.htm"));
  ASSERT_TRUE(RunUntil([&] { return answerer.Boxes().size() == 1; }));
  EXPECT_EQ(answerer.Boxes()[0].text, "无法打开网址：http://a.example/help.htm");
  EXPECT_EQ(answerer.Boxes()[0].icon, "dialog-error");
  EXPECT_EQ(answerer.Boxes()[0].caption, "Orvane");
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, MissingBrowserTest,
    testing::Values(BrokenCase{"NoneSet", nullptr},
                    BrokenCase{"CannotStart",
                               "[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/browser %u\n"
                               "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
