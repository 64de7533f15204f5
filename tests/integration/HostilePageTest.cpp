#include <string>

#include "MainLoop.h"
#include "PageFixture.h"
#include "TestEnvironment.h"

// What a hostile page, or a hostile frame in a page, still tries: opening
// the default browser without end, taking the built-in portal over.
namespace {

class HostilePageTest : public CPageFixture {
 protected:
  // Clicks at (x, y) of the test window, as a hand does.
  void ClickAt(int x, int y) {
    int left = 0, top = 0;
    gdk_window_get_origin(gtk_widget_get_window(m_window.get()), &left, &top);
    XdoTool({"mousemove", std::to_string(left + x), std::to_string(top + y), "mousedown", "1", "sleep", "0.15",
             "mouseup", "1"});
  }

  // A page on the trusted server whose whole area is a button with that
  // click handler, shown and with the focus.
  CBrowserDialogBase& ShowButtonPage(const std::string& onclick) {
    m_server.AddPage("/button", "<title>Button</title><style>body{margin:0} button{width:100vw;height:100vh}</style>"
                                "<button onclick=\"" + onclick + "\">open</button>");
    return ShowPage(m_server.Url("/button"), "title:Button");
  }

  CBrowserDialogBase& ShowPage(const std::string& address, const std::string& title) {
    CBrowserDialogBase& page = AddPage();
    page.Navigate(address);
    EXPECT_TRUE(WaitFor(page, title));
    ShowAndFocus();
    return page;
  }

  // The addresses handed to the default browser since the test began, one
  // a line.
  std::string Launched() const { return TestEnvironment::OpenedUris().substr(m_launchedBefore); }

  // An origin the pages do not trust.
  CTestServer m_untrusted;
  const size_t m_launchedBefore = TestEnvironment::OpenedUris().size();
};

// Opens /p0, /p1, ... /p49 from the handler, or from the timers it starts.
constexpr const char* kFiftyOpens = "for (let i = 0; i < 50; ++i) window.open('/p' + i);";
constexpr const char* kTimerChain =
    "let i = 0; const next = () => { window.open('/t' + i); if (++i < 20) setTimeout(next, 20); };"
    " setTimeout(next, 0);";

TEST_F(HostilePageTest, OneClickOpensOneAddressHoweverManyTheHandlerAsksFor) {
  ShowButtonPage(kFiftyOpens);
  ClickAt(400, 300);
  ASSERT_TRUE(RunUntil([&] { return !Launched().empty(); })) << "the click opened nothing";
  RunFor(1500);
  EXPECT_EQ(Launched(), m_server.Url("/p0") + "\n");
}

TEST_F(HostilePageTest, TimersAClickStartedOpenNothing) {
  ShowButtonPage(kTimerChain);
  ClickAt(400, 300);
  ASSERT_TRUE(RunUntil([&] { return RunScript(m_pages.back()->GetWebView(), "typeof i === 'undefined'") == "true"; }));
  RunFor(1500);
  EXPECT_EQ(Launched(), "");
}

TEST_F(HostilePageTest, AtMostFiveAddressesAMinute) {
  ShowButtonPage("window.open('/p' + (window.n = (window.n || 0) + 1));");
  for (int click = 1; click <= 6; ++click) {
    ClickAt(400, 300);
    ASSERT_TRUE(RunUntil([&] { return RunScript(m_pages.back()->GetWebView(), "String(window.n)") ==
                                      std::to_string(click); }));
    RunFor(300);
  }
  std::string expected;
  for (int i = 1; i <= 5; ++i) expected += m_server.Url("/p" + std::to_string(i)) + "\n";
  EXPECT_EQ(Launched(), expected);
}

// A frame of another origin (an advertisement in the home page) opens
// nothing, by script or by link, however the person clicks it.
TEST_F(HostilePageTest, AFrameOfAnotherOriginOpensNothing) {
  m_untrusted.AddPage("/ad", "<style>body{margin:0} button,a{display:block;width:100vw;height:50vh}</style>"
                             "<button onclick=\"" + std::string(kFiftyOpens) + " window.clicked = true\">ad</button>"
                             "<a target='_blank' href='/linked'>link</a>");
  m_server.AddPage("/home", "<title>Home</title><style>body{margin:0} iframe{border:0;width:100vw;height:100vh}"
                            "</style><iframe src='" + m_untrusted.Url("/ad") + "'></iframe>");
  ShowPage(m_server.Url("/home"), "title:Home");
  ASSERT_TRUE(RunUntil([&] { return m_untrusted.RequestCount("/ad") == 1; }));
  RunFor(500);

  ClickAt(400, 150);
  ClickAt(400, 450);
  RunFor(1500);
  EXPECT_EQ(Launched(), "");
  EXPECT_EQ(m_untrusted.RequestCount("/linked"), 0);
}

// With a home page of its own, a page of another origin can neither frame
// the built-in portal (which would run with the script interface under the
// page's cover), nor read its files, nor send its own tab there.
TEST_F(HostilePageTest, APageOfAnotherOriginCannotFrameReadOrOpenThePortal) {
  m_untrusted.AddPage("/ad",
                      "<title>Ad</title><iframe src='orvane://portal/index.html'></iframe><script>"
                      "window.fetched = 'pending';"
                      "fetch('orvane://portal/index.html').then(r => r.text()).then(t => fetched = 'read: ' + t.length,"
                      " e => fetched = 'refused');</script>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_untrusted.Url("/ad"));
  ASSERT_TRUE(WaitFor(page, "title:Ad"));
  RunFor(1000);

  // A frame that shows another origin's document cannot be looked into.
  EXPECT_NE(RunScript(page.GetWebView(), "(() => { try { return frames[0].location.href; } catch (e) { return "
                                         "e.name; } })()"),
            "SecurityError");
  EXPECT_TRUE(RunUntil([&] { return RunScript(page.GetWebView(), "fetched") != "pending"; }));
  EXPECT_EQ(RunScript(page.GetWebView(), "fetched"), "refused");
  EXPECT_EQ(RunScript(page.GetWebView(),
                      "(() => { const x = new XMLHttpRequest(); try { x.open('GET', 'orvane://portal/index.html', "
                      "false); x.send(); return 'read: ' + x.responseText.length; } catch (e) { return 'refused'; } "
                      "})()"),
            "refused");

  RunScript(page.GetWebView(), "location.href = 'orvane://portal/index.html'; 0");
  RunFor(1000);
  EXPECT_EQ(webkit_web_view_get_uri(page.GetWebView()), m_untrusted.Url("/ad"));
  EXPECT_EQ(RunScript(page.GetWebView(), "document.title"), "Ad");

  // The program itself still shows the portal.
  page.Navigate("orvane://portal/index.html");
  EXPECT_TRUE(WaitFor(page, "title:Orvane 游戏大厅"));
}

// An advertisement inside the portal cannot frame the portal in turn, to
// have it clicked under its own cover.
TEST_F(HostilePageTest, AFrameOfAnotherOriginInThePortalCannotFrameThePortal) {
  m_untrusted.AddPage("/ad", "<iframe src='orvane://portal/index.html'></iframe><script>"
                             "onload = () => { let seen; try { seen = frames.length ? frames[0].location.href : 'none'; }"
                             " catch (e) { seen = e.name; } parent.postMessage(seen, '*'); };</script>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate("orvane://portal/index.html");
  ASSERT_TRUE(WaitFor(page, "title:Orvane 游戏大厅"));
  RunScript(page.GetWebView(), "addEventListener('message', e => { window.seen = e.data; });"
                               "const ad = document.createElement('iframe'); ad.src = '" + m_untrusted.Url("/ad") +
                                   "'; document.body.append(ad); 0");
  ASSERT_TRUE(RunUntil([&] { return RunScript(page.GetWebView(), "String(window.seen)") != "undefined"; }));
  // A frame that shows the portal cannot be looked into from the ad.
  EXPECT_NE(RunScript(page.GetWebView(), "window.seen"), "SecurityError");
}

}  // namespace
