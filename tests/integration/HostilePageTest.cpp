#include <string>

#include "MainLoop.h"
#include "PageFixture.h"
#include "TestEnvironment.h"

// What a hostile page, or a hostile frame in a page, still tries: opening
// the default browser without end.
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

}  // namespace
