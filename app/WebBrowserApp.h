#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "GObjectRef.h"
#include "StartOptions.h"

class CDemoAvatarServer;
class CWebBrowserDlg;
class CWebContext;

// The application: one running copy per user session. It runs the main
// window until that window ends; starting the program again while it runs
// brings the running window forward instead, and the running copy keeps
// the options it was started with.
class CWebBrowserApp {
 public:
  explicit CWebBrowserApp(CStartOptions options);
  ~CWebBrowserApp();

  // The whole run, given the command line the program was started with
  // (its options were read already and handed to the constructor); returns
  // the process exit code.
  int Run(int argc, char** argv);

 private:
  bool InitInstance(int argc, char** argv);
  int ExitInstance();

  // Tells a later start, on its own error output, when the options it was
  // given differ from the ones in force.
  void AnswerSecondStart(GApplicationCommandLine* commandLine) const;

  static void OnActivate(GApplication* app, gpointer self);
  static int OnCommandLine(GApplication* app, GApplicationCommandLine* commandLine, gpointer self) noexcept;
  static gboolean OnTerminateSignal(gpointer self);

  const CStartOptions m_options;
  CGObjectRef<GtkApplication> m_app;
  std::unique_ptr<CDemoAvatarServer> m_demoAvatar;
  std::unique_ptr<CWebContext> m_webContext;
  std::unique_ptr<CWebBrowserDlg> m_pMainWnd;
};
