/*
 * Builds the main window against the test's own server, registering the portal page before the
 * window that loads it exists, and destroys the window before the context it was given.
 */
#include "MainWindowFixture.h"

CStartOptions CMainWindowFixture::Options() const {
  CStartOptions options = CStartOptions::Defaults();
  options.homeUrl = m_server.Url("/portal");
  return options;
}

void CMainWindowFixture::OpenMainWindow(const std::string& portal) {
  m_server.AddPage("/portal", portal);
  m_context = std::make_unique<CWebContext>(Options().EffectiveTrustedOrigins(), ORVANE_TEST_WEBEXT_DIR);
  m_dlg = std::make_unique<CWebBrowserDlg>(nullptr, *m_context, Options());
  ASSERT_TRUE(m_dlg->OnInitDialog());
}

void CMainWindowFixture::TearDown() {
  m_dlg.reset();
  m_context.reset();
}
