#include "AppFolders.h"
#include "MainLoop.h"
#include "PageFixture.h"
#include "TempDir.h"

namespace {

// Each frame tells the top document what it sees as window.external.
constexpr const char* kReport =
    "<script>parent.postMessage({frame: document.title || location.protocol,"
    " external: typeof window.external,"
    " bridge: !!(window.external && window.external.getIntValue)}, '*');</script>";

constexpr const char* kCollect =
    "<script>window.reports = {};"
    "addEventListener('message', e => { reports[e.data.frame] = e.data.external + '/' + e.data.bridge; });"
    "</script>";

std::string Escaped(const std::string& text) {
  char* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string result(escaped);
  g_free(escaped);
  return result;
}

class BridgeTest : public CPageFixture {
 protected:
  // "frame name -> typeof external / has the bridge", once count frames
  // have reported.
  std::string Reports(CBrowserDialogBase& page, int count) {
    const std::string countScript = "Object.keys(window.reports || {}).length";
    if (!RunUntil([&] { return RunScript(page.GetWebView(), countScript) == std::to_string(count); })) {
      return "only " + RunScript(page.GetWebView(), countScript) + " reports: " +
             RunScript(page.GetWebView(), "JSON.stringify(window.reports)");
    }
    return RunScript(page.GetWebView(),
                     "Object.keys(reports).sort().map(k => k + ' ' + reports[k]).join('; ')");
  }

  CTestServer m_untrusted;
};

TEST_F(BridgeTest, OnlyFramesFromTrustedOriginsSeeTheBridge) {
  m_server.AddPage("/top",
                   std::string("<title>top</title>") + kCollect +
                       "<iframe src='/child'></iframe>"
                       "<iframe src='" + m_untrusted.Url("/stranger") + "'></iframe>"
                       "<iframe srcdoc=\"<title>srcdoc</title>" + kReport + "\"></iframe>"
                       "<iframe name='blank' src='about:blank'></iframe>"
                       "<iframe src='data:text/html," + Escaped(std::string("<title>data</title>") + kReport) +
                       "'></iframe>"
                       "<script>reports.self = typeof window.external + '/' + !!window.external.getIntValue;"
                       "addEventListener('load', () => { const w = frames['blank'];"
                       " reports.blank = typeof w.external + '/' + !!(w.external && w.external.getIntValue); });"
                       "</script>");
  m_server.AddPage("/child", std::string("<title>child</title>") + kReport);
  m_untrusted.AddPage("/stranger", std::string("<title>stranger</title>") + kReport);
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/top"));
  ASSERT_TRUE(WaitFor(page, "title:top"));

  EXPECT_EQ(Reports(page, 6),
            "blank undefined/false; child object/true; data undefined/false; self object/true; "
            "srcdoc undefined/false; stranger undefined/false");
}

TEST_F(BridgeTest, AnUntrustedPageHasNoBridgeButItsTrustedFrameHasAndIsHeard) {
  m_untrusted.AddPage("/portal", std::string("<title>untrusted</title>") + kCollect +
                                     "<iframe src='" + m_server.Url("/child") + "'></iframe>"
                                     "<script>reports.self = typeof window.external + '/false';</script>");
  m_server.AddPage("/child", std::string("<title>child</title>") + kReport +
                                 "<script>window.external.OnOpenNewGame('from the frame');</script>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_untrusted.Url("/portal"));
  ASSERT_TRUE(WaitFor(page, "title:untrusted"));

  EXPECT_EQ(Reports(page, 2), "child object/true; self undefined/false");
  ASSERT_TRUE(RunUntil([&] { return !m_host.Calls().empty(); }));
  EXPECT_EQ(m_host.Calls(), std::vector<std::string>{"open(from the frame)"});
}

TEST_F(BridgeTest, ForwardedCallsArriveInTheOrderScriptsMadeThem) {
  m_server.AddPage("/portal",
                   "<title>portal</title><script>"
                   "external.OnOpenNewGame('http://g.example/1');"
                   "external.OnLogin('u1', '玩家', 'http://a.example/a.png');"
                   "external.OnOpenNewGame('http://g.example/2');"
                   "try { external.OnLogin('u2', null, null); } catch (e) { document.title = 'portal ' + e.message; }"
                   "external.OnLogout();"
                   "external.OnOpenNewGame('http://g.example/3');"
                   "</script>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/portal"));
  ASSERT_TRUE(WaitFor(page, "title:portal OnLogin: the avatar address is null"));
  ASSERT_TRUE(RunUntil([&] { return m_host.Calls().size() == 6; }));
  EXPECT_EQ(m_host.Calls(),
            (std::vector<std::string>{"open(http://g.example/1)", "login(u1,玩家,http://a.example/a.png)",
                                      "open(http://g.example/2)", "login(u2,<null>,<null>)", "logout",
                                      "open(http://g.example/3)"}));
}

TEST_F(BridgeTest, ResultsAndErrorsReachTheScript) {
  // The program's private.ini, as its start leaves it.
  WriteFile(AppFolders::PrivateIniPath(), "[Default]\r\ninv=654321\r\n");
  m_server.AddPage("/calls", "<title>calls</title>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/calls"));
  ASSERT_TRUE(WaitFor(page, "title:calls"));
  auto attempt = [&](const std::string& call) {
    return RunScript(page.GetWebView(),
                     "(() => { try { return JSON.stringify(external." + call + "); }"
                     " catch (e) { return e.name + ': ' + e.message; } })()");
  };
  EXPECT_EQ(attempt("setIntValue('n', -5)"), "null");
  EXPECT_EQ(attempt("getIntValue('N')"), "-5");
  EXPECT_EQ(attempt("getInviteCode()"), "\"654321\"");
  EXPECT_EQ(attempt("getPrivateIntValue('inv')"), "654321");
  EXPECT_EQ(attempt("getIntValue()"), "TypeError: window.external.getIntValue takes 1 argument(s), not 0");
  EXPECT_EQ(attempt("setIntValue('n', 0.5)").substr(0, 50), "TypeError: window.external.setIntValue, argument 2");
  EXPECT_EQ(attempt("getIntValue('n')"), "-5");
}

TEST_F(BridgeTest, ValuesWrittenByOnePageAreReadByAnotherAtOnceAndAfterARestart) {
  m_server.AddPage("/writer", "<title>writer</title>");
  m_server.AddPage("/reader", "<title>reader</title>");
  CBrowserDialogBase& writer = AddPage();
  CBrowserDialogBase& reader = AddPage();
  writer.Navigate(m_server.Url("/writer"));
  reader.Navigate(m_server.Url("/reader"));
  ASSERT_TRUE(WaitFor(writer, "title:writer"));
  ASSERT_TRUE(WaitFor(reader, "title:reader"));

  for (int i = 1; i <= 20; ++i) {
    RunScript(writer.GetWebView(), "external.setIntValue('visits', " + std::to_string(i) + "); 0");
    ASSERT_EQ(RunScript(reader.GetWebView(), "external.getIntValue('visits')"), std::to_string(i));
  }
  RunScript(writer.GetWebView(), "external.setStringValue('sourceIconUrl', 'http://a.example/b.png'); 0");
  EXPECT_EQ(RunScript(reader.GetWebView(), "external.getStringValue('SOURCEICONURL')"), "http://a.example/b.png");

  // A new start: new web context, new web processes, the same profile.
  m_pages.clear();
  m_context = std::make_unique<CWebContext>(CTrustedOrigins({m_server.Origin()}), ORVANE_TEST_WEBEXT_DIR);
  CBrowserDialogBase& later = AddPage();
  later.Navigate(m_server.Url("/reader"));
  ASSERT_TRUE(WaitFor(later, "title:reader"));
  EXPECT_EQ(RunScript(later.GetWebView(), "external.getIntValue('visits')"), "20");
  EXPECT_EQ(RunScript(later.GetWebView(), "external.getStringValue('sourceIconUrl')"), "http://a.example/b.png");
}

}  // namespace
