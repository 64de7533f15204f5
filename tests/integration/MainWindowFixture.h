#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "StartOptions.h"
#include "TestServer.h"
#include "WebBrowserDlg.h"
#include "WebContext.h"

// The real main window, with its home page served by the test's server at
// "/portal". Tests add their other pages before OpenMainWindow.
class CMainWindowFixture : public testing::Test {
 protected:
  // Serves portal at "/portal" and builds the window on it.
  void OpenMainWindow(const std::string& portal = "<title>Portal</title>");
  void TearDown() override;

  // The start options of the window: the home page at "/portal".
  CStartOptions Options() const;
  std::string TabText(int i) const { return m_dlg->CaptionBar().TabButtons()[i]->Text(); }

  CTestServer m_server;
  std::unique_ptr<CWebContext> m_context;
  std::unique_ptr<CWebBrowserDlg> m_dlg;
};
