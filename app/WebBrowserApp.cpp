#include "WebBrowserApp.h"

#include <glib-unix.h>

#include <csignal>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "ChromeFont.h"
#include "DemoAvatarServer.h"
#include "ProfileStore.h"
#include "WebBrowserDlg.h"
#include "WebContext.h"

namespace {
constexpr const char* kApplicationId = "org.orvane.Orvane";
}

CWebBrowserApp::CWebBrowserApp(CStartOptions options) : m_options(std::move(options)) {}

CWebBrowserApp::~CWebBrowserApp() = default;

int CWebBrowserApp::Run(int argc, char** argv) {
  InitInstance(argc, argv);
  return ExitInstance();
}

bool CWebBrowserApp::InitInstance(int argc, char** argv) {
  // A later start hands its command line to the running copy, which
  // compares the options with its own.
  m_app = CGObjectRef<GtkApplication>::Adopt(gtk_application_new(kApplicationId, G_APPLICATION_HANDLES_COMMAND_LINE));
  g_signal_connect(m_app.get(), "activate", G_CALLBACK(OnActivate), this);
  g_signal_connect(m_app.get(), "command-line", G_CALLBACK(OnCommandLine), this);
  // A polite request to end (logout, kill, a closed terminal) closes the
  // window the usual way, also while a dialog waits for an answer.
  const guint termSource = g_unix_signal_add(SIGTERM, OnTerminateSignal, this);
  const guint intSource = g_unix_signal_add(SIGINT, OnTerminateSignal, this);
  const guint hangUpSource = g_unix_signal_add(SIGHUP, OnTerminateSignal, this);

  // GApplication reads no options of its own: it hands the command line
  // to the copy that runs, this one or the one already running.
  g_application_run(G_APPLICATION(m_app.get()), argc, argv);

  g_source_remove(termSource);
  g_source_remove(intSource);
  g_source_remove(hangUpSource);
  // The window has ended: pages, bars and the window go, in that order.
  m_pMainWnd.reset();
  m_webContext.reset();
  m_demoAvatar.reset();
  return false;
}

int CWebBrowserApp::ExitInstance() {
  m_app.Reset();
  return 0;
}

void CWebBrowserApp::OnActivate(GApplication*, gpointer data) {
  auto* self = static_cast<CWebBrowserApp*>(data);
  if (self->m_pMainWnd) {
    // Another start of the program: it hands over to this copy.
    self->m_pMainWnd->Present();
    return;
  }
  // The built-in demo portal logs its demo user in with a picture the
  // program serves; the portal finds its address in the profile.
  if (self->m_options.homeUrl == BuildConfig::kHomeUrl) {
    self->m_demoAvatar = std::make_unique<CDemoAvatarServer>();
    CProfileStore(CProfileStore::DefaultPath()).WriteString("Default", "demoAvatarUrl", self->m_demoAvatar->Url());
  }
  ChromeFont::Install("Noto Sans CJK SC");
  self->m_webContext = std::make_unique<CWebContext>(self->m_options.EffectiveTrustedOrigins(),
                                                     CWebContext::LocateExtensionDir());
  self->m_pMainWnd = std::make_unique<CWebBrowserDlg>(self->m_app.get(), *self->m_webContext, self->m_options);
  self->m_pMainWnd->OnInitDialog();
}

int CWebBrowserApp::OnCommandLine(GApplication* app, GApplicationCommandLine* commandLine, gpointer data) noexcept {
  auto* self = static_cast<CWebBrowserApp*>(data);
  if (g_application_command_line_get_is_remote(commandLine)) self->AnswerSecondStart(commandLine);
  g_application_activate(app);
  return 0;
}

void CWebBrowserApp::AnswerSecondStart(GApplicationCommandLine* commandLine) const {
  int argc = 0;
  g_auto(GStrv) argv = g_application_command_line_get_arguments(commandLine, &argc);
  const CStartCommand asked =
      ParseStartCommand(argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>());
  if (asked.action != CStartCommand::Action::Run) {
    // The later copy reads its options before it looks for this one.
    g_warning("A later start was handed over with a command line it should have refused: %s", asked.error.c_str());
    return;
  }
  const std::vector<std::string> differing = DifferingStartOptions(m_options, asked.options);
  if (differing.empty()) return;
  g_autofree char* programName = g_path_get_basename(argc > 0 ? argv[0] : "orvane");
  std::string ignored;
  for (const std::string& option : differing) ignored += (ignored.empty() ? "" : ", ") + option;
  g_application_command_line_printerr(
      commandLine, "%s: Orvane is already running; it keeps the options it was started with (ignored here: %s)\n",
      programName, ignored.c_str());
}

gboolean CWebBrowserApp::OnTerminateSignal(gpointer data) {
  auto* self = static_cast<CWebBrowserApp*>(data);
  if (self->m_pMainWnd) {
    self->m_pMainWnd->EndDialog();
  } else {
    g_application_quit(G_APPLICATION(self->m_app.get()));
  }
  return G_SOURCE_CONTINUE;
}
