#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BrowserDialogBase.h"
#include "BrowserHost.h"
#include "OwnedWidget.h"
#include "TestServer.h"
#include "WebContext.h"

// Stands in for the main window: writes down what each page reports, as
// "loading", "clear" and "title:<text>", and the calls its script forwards.
class CRecordingHost : public IBrowserHost, public ILoginHost {
 public:
  void SetPageLoading(CBrowserDialogBase* page) override { m_events.push_back({page, "loading"}); }
  void ClearPageTabText(CBrowserDialogBase* page) override { m_events.push_back({page, "clear"}); }
  void SetPageTitle(CBrowserDialogBase* page, const std::string& title) override {
    m_events.push_back({page, "title:" + title});
  }
  void OnUserLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
                   const std::optional<std::string>& avatarUrl) override {
    m_calls.push_back("login(" + Show(userId) + "," + Show(displayName) + "," + Show(avatarUrl) + ")");
  }
  void OnUserLogout() override { m_calls.push_back("logout"); }
  void OpenGame(const std::string& key) override { m_calls.push_back("open(" + key + ")"); }
  bool OnPageFullScreen(CBrowserDialogBase* page, bool fullScreen) override {
    m_events.push_back({page, fullScreen ? "full screen" : "left full screen"});
    return allowFullScreen;
  }

  void ShowPage(CBrowserDialogBase* page) override { m_events.push_back({page, "show page"}); }

  // Whether pages may enter their own full screen.
  bool allowFullScreen = true;

  // The forwarded calls of every page, in the order they arrived; null
  // strings written as <null>.
  const std::vector<std::string>& Calls() const { return m_calls; }

  std::vector<std::string> EventsOf(const CBrowserDialogBase* page) const;
  bool Saw(const CBrowserDialogBase* page, const std::string& event) const;
  void Forget() { m_events.clear(); }
  // Forgets what page reported.
  void Forget(const CBrowserDialogBase* page);

 private:
  struct Event {
    const CBrowserDialogBase* page;
    std::string what;
  };
  static std::string Show(const std::optional<std::string>& s) { return s ? *s : "<null>"; }

  std::vector<Event> m_events;
  std::vector<std::string> m_calls;
};

// A window on the test display with a child area for pages, the program's
// web context (its web extension from the build tree, the test server's
// origin trusted), and a test server.
class CPageFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A page shown over the whole area, reporting to m_host.
  CBrowserDialogBase& AddPage();

  // Waits until page has reported event.
  ::testing::AssertionResult WaitFor(const CBrowserDialogBase& page, const std::string& event, int timeoutMs = 15000);

  // Shows the window and waits until it has the focus.
  void ShowAndFocus();

  CTestServer m_server;
  CRecordingHost m_host;
  std::unique_ptr<CWebContext> m_context;
  COwnedWidget m_window;
  GtkWidget* m_area = nullptr;  // Owned by m_window.
  std::vector<std::unique_ptr<CBrowserDialogBase>> m_pages;
};

// Runs script in the page's main frame and returns its result as a string
// ("<exception: ...>" when it threw).
std::string RunScript(WebKitWebView* view, const std::string& script);

// Starts script in the page's main frame; its result (as RunScript gives
// it) lands in the returned value once the script has ended.
std::shared_ptr<std::optional<std::string>> StartScript(WebKitWebView* view, const std::string& script);

// A page's own box (its alert, confirm or prompt) as the person sees it
// over the page window.
struct CShownPageBox {
  std::string heading;
  std::string message;
  std::string icon;  // The icon's name; empty without one.
  std::vector<std::string> buttons;
  std::optional<std::string> entry;  // The prompt's text.
  bool offersStop = false;           // "禁止此页面再显示对话框" is there.
};
// The box up over pageWindow, if one is.
std::optional<CShownPageBox> ShownPageBox(GtkWidget* pageWindow);
// Answers the box up over pageWindow with button, having typed text into a
// prompt's entry and ticked the stop when asked to.
void AnswerPageBox(GtkWidget* pageWindow, const std::string& button, bool stop = false,
                   const std::optional<std::string>& typed = std::nullopt);

// The first widget of that type below root, or null.
GtkWidget* FindDescendant(GtkWidget* root, GType type);

// Runs xdotool with args, for real input on the test display.
void XdoTool(const std::vector<std::string>& args);
