#include "WebBrowserApp.h"

#include <glib-unix.h>

#include <csignal>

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

int CWebBrowserApp::Run() {
  InitInstance();
  return ExitInstance();
}

bool CWebBrowserApp::InitInstance() {
  m_app = CGObjectRef<GtkApplication>::Adopt(gtk_application_new(kApplicationId, G_APPLICATION_DEFAULT_FLAGS));
  g_signal_connect(m_app.get(), "activate", G_CALLBACK(OnActivate), this);
  // A polite request to end (logout, kill, a closed terminal) closes the
  // window the usual way, also while a dialog waits for an answer.
  const guint termSource = g_unix_signal_add(SIGTERM, OnTerminateSignal, this);
  const guint intSource = g_unix_signal_add(SIGINT, OnTerminateSignal, this);
  const guint hangUpSource = g_unix_signal_add(SIGHUP, OnTerminateSignal, this);

  // The options were read already; GApplication sees the bare program name.
  char name[] = "orvane";
  char* argv[] = {name, nullptr};
  g_application_run(G_APPLICATION(m_app.get()), 1, argv);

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

gboolean CWebBrowserApp::OnTerminateSignal(gpointer data) {
  auto* self = static_cast<CWebBrowserApp*>(data);
  if (self->m_pMainWnd) {
    self->m_pMainWnd->EndDialog();
  } else {
    g_application_quit(G_APPLICATION(self->m_app.get()));
  }
  return G_SOURCE_CONTINUE;
}
