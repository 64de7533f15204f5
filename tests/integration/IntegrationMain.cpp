// Every integration test process gets a HOME and XDG folders of its own, a
// default browser (and file manager) that only writes down what it was
// asked to open, and the program's name as its application name, as the
// program's main gives it.

#include <gtest/gtest.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include "TempDir.h"
#include "TestEnvironment.h"

namespace {

CTempDir* g_home = nullptr;

void InstallRecordingBrowser() {
  const std::string applications = *g_home / "data/applications";
  g_mkdir_with_parents(applications.c_str(), 0700);
  const std::string script = *g_home / "recording-browser.sh";
  WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + TestEnvironment::OpenedUrisFile() + "'\n");
  g_chmod(script.c_str(), 0755);
  WriteFile(applications + "/orvane-test-browser.desktop",
            "[Desktop Entry]\nType=Application\nName=Recording browser\nExec=" + script +
                " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;inode/directory;\n");
  WriteFile(*g_home / "config/mimeapps.list",
            "[Default Applications]\n"
            "x-scheme-handler/http=orvane-test-browser.desktop\n"
            "x-scheme-handler/https=orvane-test-browser.desktop\n"
            "inode/directory=orvane-test-browser.desktop\n");
}

}  // namespace

namespace TestEnvironment {

std::string Home() { return g_home->Path() + "/home"; }
std::string OpenedUrisFile() { return g_home->Path() + "/opened-uris"; }
std::string OpenedUris() { return ReadFile(OpenedUrisFile()); }

}  // namespace TestEnvironment

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  g_home = new CTempDir();
  for (const char* folder : {"home", "config", "cache", "data"}) {
    g_mkdir_with_parents((*g_home / folder).c_str(), 0700);
  }
  g_setenv("HOME", (*g_home / "home").c_str(), TRUE);
  g_setenv("XDG_CONFIG_HOME", (*g_home / "config").c_str(), TRUE);
  g_setenv("XDG_CACHE_HOME", (*g_home / "cache").c_str(), TRUE);
  g_setenv("XDG_DATA_HOME", (*g_home / "data").c_str(), TRUE);
  g_setenv("GDK_BACKEND", "x11", TRUE);
  InstallRecordingBrowser();
  g_set_application_name("Orvane");

  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "integration tests need a display: run them through tools/test-session\n");
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  delete g_home;
  return result;
}
