#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "Resources.h"
#include "StartOptions.h"
#include "WebBrowserApp.h"

int main(int argc, char** argv) {
  {
    g_autofree char* name = g_path_get_basename(argc > 0 ? argv[0] : "orvane");
    g_set_prgname(name);
  }
  const char* programName = g_get_prgname();
  const CStartCommand command =
      ParseStartCommand(argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>());
  switch (command.action) {
    case CStartCommand::Action::ShowHelp:
      std::fputs(StartOptionsHelp().c_str(), stdout);
      return 0;
    case CStartCommand::Action::ShowVersion:
      std::printf("Orvane %s\n", BuildConfig::kVersion);
      return 0;
    case CStartCommand::Action::Fail:
      std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", programName, command.error.c_str(), programName);
      return 2;
    case CStartCommand::Action::Run:
      break;
  }

  // Message boxes are captioned with it.
  g_set_application_name(Resources::LoadString(Resources::kIdProductName).c_str());
  // GDK chooses the display: a Wayland session gets a Wayland window, an
  // X11 session an X11 one, and GDK_BACKEND=x11 still forces X11. What
  // only X11 has (placement, the key grab, the XEmbed tray) is chosen at
  // run time.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%s: cannot open the display\n", programName);
    return 1;
  }
  CWebBrowserApp app(command.options);
  return app.Run(argc, argv);
}
