// A page's notifications: the question once a site, the answer kept in the
// profile, untrusted pages and frames refused without a question, and an
// allowed notification on the desktop's service, its click heard by the
// page and its host.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainLoop.h"
#include "MessageBoxAnswerer.h"
#include "NotificationService.h"
#include "PageFixture.h"

namespace {

// Each test drives real pages through the browser's Notification API and counts the question boxes
// with a CMessageBoxAnswerer. A restart is imitated by dropping the pages and building a new
// CWebContext, while the server, and with it the site's origin, stays the same.
class NotificationTest : public CPageFixture {
 protected:
  void SetUp() override {
    CPageFixture::SetUp();
    m_server.AddPage("/game", "<title>Game</title>");
    // The question comes up over a window that is shown.
    ShowAndFocus();
  }

  // A page of the test's server, at the trusted origin or at another one
  // (the same server as "localhost").
  CBrowserDialogBase& Open(const std::string& path, bool trusted = true) {
    CBrowserDialogBase& page = AddPage();
    page.Navigate(trusted ? m_server.Url(path) : OtherOrigin() + path);
    // Waits for the title, so that scripts run in the loaded page. Both titles are accepted
    // because the frame test opens a page called "Frame" instead of "Game".
    EXPECT_TRUE(RunUntil([&] { return m_host.Saw(&page, "title:Game") || m_host.Saw(&page, "title:Frame"); }));
    return page;
  }
  std::string OtherOrigin() const { return "http://localhost:" + std::to_string(m_server.Port()); }

  // What the page's Notification.requestPermission() answers.
  static std::string RequestPermission(WebKitWebView* view) {
    // The promise settles after the script has returned, so its result is parked in window.answer
    // and polled below. Clearing it first keeps an earlier answer on the same page from being
    // taken for this one.
    RunScript(view, "window.answer = ''; Notification.requestPermission().then(a => window.answer = a); 0");
    std::string answer;
    RunUntil([&] {
      answer = RunScript(view, "window.answer");
      return !answer.empty();
    });
    // Stays empty if no answer came in time, which fails the callers' comparisons with "granted"
    // or "denied".
    return answer;
  }
};

TEST_F(NotificationTest, EachSiteIsAskedOnceAndItsAnswerIsKeptAcrossARestart) {
  const std::string question = m_server.Origin() + " 想要向您发送通知";
  {
    CMessageBoxAnswerer answerer({GTK_RESPONSE_YES});
    EXPECT_EQ(RequestPermission(Open("/game").GetWebView()), "granted");
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].text, question);
    EXPECT_EQ(answerer.Boxes()[0].buttons, (std::vector<std::string>{"允许", "禁止"}));
    EXPECT_EQ(answerer.Boxes()[0].caption, "Orvane");
    // Another page of the site is not asked again.
    EXPECT_EQ(RequestPermission(Open("/game").GetWebView()), "granted");
    EXPECT_EQ(answerer.Boxes().size(), 1u);
  }
  // The pages go before the context they were opened in is replaced. The block above has also
  // ended the first answerer, so the new one counts only boxes that come after the restart.
  m_pages.clear();
  m_context = std::make_unique<CWebContext>(CTrustedOrigins({m_server.Origin()}), ORVANE_TEST_WEBEXT_DIR);
  CMessageBoxAnswerer answerer({GTK_RESPONSE_NO});
  WebKitWebView* view = Open("/game").GetWebView();
  // Read before any request is made in the new page: the kept answer has to be there already, not
  // only be given when the page asks.
  EXPECT_EQ(RunScript(view, "Notification.permission"), "granted") << "the page does not know it at once";
  EXPECT_EQ(RequestPermission(view), "granted") << "the answer was not kept";
  EXPECT_TRUE(answerer.Boxes().empty());
}

TEST_F(NotificationTest, ADeniedSiteStaysDeniedAcrossARestartAndAnUnansweredQuestionIsAskedAgain) {
  {
    // Closing the box tells the page "denied" but must not be stored as the site's answer, which
    // the next request shows by asking again.
    CMessageBoxAnswerer answerer({GTK_RESPONSE_DELETE_EVENT});
    EXPECT_EQ(RequestPermission(Open("/game").GetWebView()), "denied");
    EXPECT_EQ(answerer.Boxes().size(), 1u);
  }
  // This answerer lives to the end of the test, over the restart too. Its count must therefore
  // stay at 1 after the one real refusal.
  CMessageBoxAnswerer answerer({GTK_RESPONSE_NO});
  EXPECT_EQ(RequestPermission(Open("/game").GetWebView()), "denied");
  EXPECT_EQ(answerer.Boxes().size(), 1u) << "a closed box is no answer: the site is asked again";
  EXPECT_EQ(RequestPermission(Open("/game").GetWebView()), "denied");
  EXPECT_EQ(answerer.Boxes().size(), 1u) << "a denied site was asked again";

  m_pages.clear();
  m_context = std::make_unique<CWebContext>(CTrustedOrigins({m_server.Origin()}), ORVANE_TEST_WEBEXT_DIR);
  // (The engine shows a denied site "default" as its permission.)
  EXPECT_EQ(RequestPermission(Open("/game").GetWebView()), "denied");
  EXPECT_EQ(answerer.Boxes().size(), 1u) << "a denied site was asked again after a restart";
}

TEST_F(NotificationTest, UntrustedPagesAndFramesAreDeniedWithoutAQuestion) {
  CMessageBoxAnswerer answerer({GTK_RESPONSE_YES});
  EXPECT_EQ(RequestPermission(Open("/game", false).GetWebView()), "denied");

  // A trusted page's frame from elsewhere.
  m_server.AddPage("/frame", "<title>Frame</title><iframe id='f' src='" + OtherOrigin() + "/game'></iframe>");
  // Served under both host names, so it can be loaded into the frame from the other origin. It
  // passes its result to the parent page, as the parent cannot read into a frame of another
  // origin.
  m_server.AddPage("/ask", "<script>Notification.requestPermission().then(a => parent.postMessage(a, '*'))</script>");
  CBrowserDialogBase& page = Open("/frame");
  // The frame starts on a harmless page and is sent to "/ask" only after the listener is in place;
  // otherwise its message could arrive before anyone listens.
  RunScript(page.GetWebView(),
            "window.answer = ''; addEventListener('message', e => window.answer = e.data);"
            "document.getElementById('f').src = '" + OtherOrigin() + "/ask'; 0");
  std::string frameAnswer;
  RunUntil([&] {
    frameAnswer = RunScript(page.GetWebView(), "window.answer");
    return !frameAnswer.empty();
  });
  EXPECT_EQ(frameAnswer, "denied");
  EXPECT_TRUE(answerer.Boxes().empty());
}

TEST_F(NotificationTest, AnAllowedNotificationReachesTheDesktopAndItsClickTheHostAndThePage) {
  CNotificationService service;
  // Owning the name on the bus takes a while. A notification sent before that would not reach this
  // service.
  ASSERT_TRUE(RunUntil([&] { return service.Owned(); })) << "the test's notification service has no name";
  CBrowserDialogBase& page = Open("/game");
  {
    CMessageBoxAnswerer answerer({GTK_RESPONSE_YES});
    ASSERT_EQ(RequestPermission(page.GetWebView()), "granted");
  }
  // The click counter is kept on window so that a later script can read it back.
  RunScript(page.GetWebView(),
            "window.clicks = 0; const n = new Notification('Boss', {body: 'Level 3 is open'});"
            "n.onclick = () => ++window.clicks; 0");
  ASSERT_TRUE(RunUntil([&] { return service.Shown().size() == 1; })) << "nothing reached the desktop";
  EXPECT_EQ(service.Shown()[0].appName, "Orvane");
  EXPECT_EQ(service.Shown()[0].summary, "Boss");
  EXPECT_EQ(service.Shown()[0].body, "Level 3 is open");
  // "default" is the action a desktop invokes when the notification itself is clicked, which the
  // click below relies on.
  EXPECT_EQ(service.Shown()[0].actions.at(0), "default");

  service.Click(service.Shown()[0].id);
  EXPECT_TRUE(RunUntil([&] { return m_host.Saw(&page, "show page"); })) << "the host was not asked for the page";
  EXPECT_TRUE(RunUntil([&] { return RunScript(page.GetWebView(), "window.clicks") == "1"; }));

  // One the page closes is taken down.
  RunScript(page.GetWebView(), "window.second = new Notification('Second'); 0");
  // Entries stay in Shown() after they are closed and only have their closed flag set, so index 1
  // remains valid for the check below.
  ASSERT_TRUE(RunUntil([&] { return service.Shown().size() == 2; }));
  RunScript(page.GetWebView(), "window.second.close(); 0");
  EXPECT_TRUE(RunUntil([&] { return service.Shown()[1].closed; })) << "a closed notification stayed up";
}

}  // namespace
