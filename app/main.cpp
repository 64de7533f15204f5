#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "GLibPtr.h"
#include "Resources.h"
#include "StartOptions.h"
#include "WebBrowserApp.h"

int main(int argc, char** argv) {
  const std::string programName = argc > 0 ? TakeGString(g_path_get_basename(argv[0])) : "orvane";
  const CStartCommand command = ParseStartCommand(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case CStartCommand::Action::ShowHelp:
      std::fputs(StartOptionsHelp(programName).c_str(), stdout);
      return 0;
    case CStartCommand::Action::ShowVersion:
      std::printf("Orvane %s\n", BuildConfig::kVersion);
      return 0;
    case CStartCommand::Action::Fail:
      std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", programName.c_str(), command.error.c_str(),
                   programName.c_str());
      return 2;
    case CStartCommand::Action::Run:
      break;
  }

  // Message boxes are captioned with it.
  g_set_application_name(Resources::LoadString(Resources::kIdProductName).c_str());
  // The window's placement, its undecorated frame, the tray and the hot key
  // all need X11; under Wayland the program runs through XWayland.
  g_setenv("GDK_BACKEND", "x11", TRUE);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%s: cannot open the display\n", programName.c_str());
    return 1;
  }
  CWebBrowserApp app(command.options);
  return app.Run();
}
