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
// brings the running window forward instead.
class CWebBrowserApp {
 public:
  explicit CWebBrowserApp(CStartOptions options);
  ~CWebBrowserApp();

  // The whole run; returns the process exit code.
  int Run();

 private:
  bool InitInstance();
  int ExitInstance();

  static void OnActivate(GApplication* app, gpointer self);
  static gboolean OnTerminateSignal(gpointer self);

  const CStartOptions m_options;
  CGObjectRef<GtkApplication> m_app;
  std::unique_ptr<CDemoAvatarServer> m_demoAvatar;
  std::unique_ptr<CWebContext> m_webContext;
  std::unique_ptr<CWebBrowserDlg> m_pMainWnd;
};
