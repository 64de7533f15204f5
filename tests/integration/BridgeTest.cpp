/*
 * Loads pages from local servers and checks which frames get the window.external bridge and what
 * its methods do with good, odd and oversized arguments. The origin of m_server is trusted, that
 * of m_untrusted is not. Frames post what they see to a collecting top document, which the tests
 * poll by running scripts in it. Calls forwarded to the program turn up in m_host.Calls() only
 * after the main loop has run, so they are waited for, while stored values can be read back at
 * once. Pages are registered before navigation, and their title is awaited before results are
 * read.
 */
#include "AppFolders.h"
#include "MainLoop.h"
#include "PageFixture.h"
#include "ProfileStore.h"
#include "SmallDisk.h"
#include "TempDir.h"

namespace {

// Each frame tells the top document what it sees as window.external.
constexpr const char* kReport =
    "<script>parent.postMessage({frame: document.title || location.protocol,"
    " external: typeof window.external,"
    " bridge: !!(window.external && window.external.getIntValue)}, '*');</script>";

// Has to stand before the iframes in a page, so that the listener exists when the first frame
// posts. Reports are keyed by frame name, so a frame that reports twice still counts once; a value
// looks like "object/true".
constexpr const char* kCollect =
    "<script>window.reports = {};"
    "addEventListener('message', e => { reports[e.data.frame] = e.data.external + '/' + e.data.bridge; });"
    "</script>";

std::string Escaped(const std::string& text) {
  // With no extra characters allowed and UTF-8 not let through, everything but letters, digits and
  // -._~ is escaped. The markup's quotes therefore cannot end the src attribute it is placed in,
  // and < becomes %3C.
  char* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string result(escaped);
  // GLib allocated the text, so GLib's own function frees it, after the copy has been made.
  g_free(escaped);
  return result;
}

class BridgeTest : public CPageFixture {
 protected:
  // "frame name -> typeof external / has the bridge", once count frames
  // have reported.
  std::string Reports(CBrowserDialogBase& page, int count) {
    // The fallback to an empty object covers the time before the collecting script has run; the
    // count is then 0 instead of an exception.
    const std::string countScript = "Object.keys(window.reports || {}).length";
    // The count must match exactly, so a frame too many fails the wait just as a missing one does.
    if (!RunUntil([&] { return RunScript(page.GetWebView(), countScript) == std::to_string(count); })) {
      // On a timeout the text says what did arrive, and the caller's comparison prints it as the
      // failure.
      return "only " + RunScript(page.GetWebView(), countScript) + " reports: " +
             RunScript(page.GetWebView(), "JSON.stringify(window.reports)");
    }
    // Frames finish loading in no fixed order, so the reports are sorted by name before they are
    // compared.
    return RunScript(page.GetWebView(),
                     "Object.keys(reports).sort().map(k => k + ' ' + reports[k]).join('; ')");
  }

  // A trusted page without scripts of its own, loaded.
  CBrowserDialogBase& LoadBlankPage() {
    m_server.AddPage("/blank", "<title>blank</title>");
    CBrowserDialogBase& page = AddPage();
    page.Navigate(m_server.Url("/blank"));
    // A fatal assertion needs a function returning void, so a page that fails to load is only
    // noted here and the test goes on.
    EXPECT_TRUE(WaitFor(page, "title:blank"));
    return page;
  }

  // What a statement gives the page's script: "ok", or the error thrown.
  static std::string Attempt(CBrowserDialogBase& page, const std::string& statement) {
    // The statement's own value is dropped; only whether it threw, and with what message, comes
    // back.
    return RunScript(page.GetWebView(),
                     "(() => { try { " + statement + "; return 'ok'; } catch (e) { return e.message; } })()");
  }

  CTestServer m_untrusted;
};

TEST_F(BridgeTest, OnlyFramesFromTrustedOriginsSeeTheBridge) {
  // Four frames report by message: child, stranger, srcdoc and data. The top document writes the
  // other two itself: its own entry, and the one for the blank frame, which has no script to post
  // with and is looked at once everything has loaded.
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

  // The srcdoc and blank frames inherit the trusted page's origin and still get no bridge; a
  // trusted address of the frame's own is what counts.
  EXPECT_EQ(Reports(page, 6),
            "blank undefined/false; child object/true; data undefined/false; self object/true; "
            "srcdoc undefined/false; stranger undefined/false");
}

TEST_F(BridgeTest, AnUntrustedPageHasNoBridgeButItsTrustedFrameHasAndIsHeard) {
  // The page's own report has a fixed "/false", because looking up a method on an undefined
  // external would throw and leave no report.
  m_untrusted.AddPage("/portal", std::string("<title>untrusted</title>") + kCollect +
                                     "<iframe src='" + m_server.Url("/child") + "'></iframe>"
                                     "<script>reports.self = typeof window.external + '/false';</script>");
  m_server.AddPage("/child", std::string("<title>child</title>") + kReport +
                                 "<script>window.external.OnOpenNewGame('from the frame');</script>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_untrusted.Url("/portal"));
  ASSERT_TRUE(WaitFor(page, "title:untrusted"));

  EXPECT_EQ(Reports(page, 2), "child object/true; self undefined/false");
  // The call is forwarded asynchronously, so it may arrive later than the frame's report.
  ASSERT_TRUE(RunUntil([&] { return !m_host.Calls().empty(); }));
  EXPECT_EQ(m_host.Calls(), std::vector<std::string>{"open(from the frame)"});
}

TEST_F(BridgeTest, ForwardedCallsArriveInTheOrderScriptsMadeThem) {
  // The caught message is put in the title, which is how the test sees that the second login
  // threw; the script then carries on with the calls after it.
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
  ASSERT_TRUE(WaitFor(page, "title:portal window.external.OnLogin: the avatar address is null"));
  // Six, not five: the login with a null avatar address throws in the page and is forwarded all
  // the same, with its nulls, in its place between the others.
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
  // JSON keeps types apart in the answers: a string comes back in quotes, a number without, and a
  // method that has no result shows as null.
  auto attempt = [&](const std::string& call) {
    return RunScript(page.GetWebView(),
                     "(() => { try { return JSON.stringify(external." + call + "); }"
                     " catch (e) { return e.name + ': ' + e.message; } })()");
  };
  EXPECT_EQ(attempt("setIntValue('n', -5)"), "null");
  // Written as n and read as N: keys are matched without regard to case.
  EXPECT_EQ(attempt("getIntValue('N')"), "-5");
  EXPECT_EQ(attempt("getInviteCode()"), "\"654321\"");
  EXPECT_EQ(attempt("getPrivateIntValue('inv')"), "654321");
  EXPECT_EQ(attempt("getIntValue()"), "TypeError: window.external.getIntValue takes 1 argument(s), not 0");
  // The first 50 characters end exactly after "argument 2", so the wording that follows is left
  // open.
  EXPECT_EQ(attempt("setIntValue('n', 0.5)").substr(0, 50), "TypeError: window.external.setIntValue, argument 2");
  // The refused 0.5 was neither rounded nor stored; the earlier value stands.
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
    // The trailing 0 gives the script a plain number as its result.
    RunScript(writer.GetWebView(), "external.setIntValue('visits', " + std::to_string(i) + "); 0");
    // Nothing is waited for between the write and the read in the other page, so a reader that
    // kept an older value would fail in one of the twenty rounds.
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

TEST_F(BridgeTest, SandboxedFramesOfATrustedAddressHaveNoBridgeInATrustedPage) {
  // All three frames come from the trusted server. A sandbox without allow-same-origin gives a
  // document an opaque origin, whether it is set by the iframe's attribute or, as for /csp, by a
  // response header; the address alone looks trusted in each case.
  m_server.AddPage("/top", std::string("<title>top</title>") + kCollect +
                               "<iframe sandbox='allow-scripts' src='/sandboxed'></iframe>"
                               "<iframe sandbox='allow-scripts allow-same-origin' src='/same-origin'></iframe>"
                               "<iframe src='/csp'></iframe>"
                               "<script>reports.self = typeof window.external + '/' + !!window.external.getIntValue;"
                               "</script>");
  m_server.AddPage("/sandboxed", std::string("<title>sandboxed</title>") + kReport);
  m_server.AddPage("/same-origin", std::string("<title>same-origin</title>") + kReport);
  m_server.AddPage("/csp", std::string("<title>csp</title>") + kReport, "text/html; charset=utf-8",
                   {{"Content-Security-Policy", "sandbox allow-scripts"}});
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/top"));
  ASSERT_TRUE(WaitFor(page, "title:top"));

  // Only the sandbox that keeps the frame's own origin keeps the bridge.
  EXPECT_EQ(Reports(page, 4), "csp undefined/false; same-origin object/true; sandboxed undefined/false; self object/true");
}

TEST_F(BridgeTest, ASandboxedFrameOfATrustedAddressHasNoBridgeInAnUntrustedPage) {
  // The second frame is the control: it has the same server and the same parent but no sandbox,
  // and it does get the bridge. The top page writes no report of its own, so two are expected.
  m_untrusted.AddPage("/portal", std::string("<title>untrusted</title>") + kCollect +
                                     "<iframe sandbox='allow-scripts' src='" + m_server.Url("/sandboxed") + "'></iframe>"
                                     "<iframe src='" + m_server.Url("/child") + "'></iframe>");
  m_server.AddPage("/sandboxed", std::string("<title>sandboxed</title>") + kReport);
  m_server.AddPage("/child", std::string("<title>child</title>") + kReport);
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_untrusted.Url("/portal"));
  ASSERT_TRUE(WaitFor(page, "title:untrusted"));

  EXPECT_EQ(Reports(page, 2), "child object/true; sandboxed undefined/false");
}

TEST_F(BridgeTest, BlankNullAndLoneSurrogateKeysGiveEveryMethodADefinedResult) {
  WriteFile(AppFolders::PrivateIniPath(), "[Default]\r\ninv=654321\r\n");
  CBrowserDialogBase& page = LoadBlankPage();
  // In this raw literal the backslashes reach JavaScript as they are, and it makes the tab and the
  // lone surrogates. The order of the calls matters: each key is written before it is read, first
  // as a number, then as a string.
  const std::string results = RunScript(page.GetWebView(), R"(
      (() => {
        const keys = {empty: '', space: ' ', tab: '\t', null: null, undefined: undefined,
                      high: '\uD800', low: '\uDC00key'};
        const calls = [k => external.setIntValue(k, 7), k => external.getIntValue(k),
                       k => external.setStringValue(k, 's'), k => external.getStringValue(k),
                       k => external.getPrivateIntValue(k), k => external.getPrivateStringValue(k)];
        return Object.entries(keys).map(([name, key]) => name + ':' + calls.map(call => {
          try { return JSON.stringify(call(key)); } catch (e) { return e.name; }
        }).join(' ')).join('; ');
      })())");
  // Every key reads back its own 7 and "s", while the private methods answer 0 and an empty
  // string, so values written to the profile do not show through them.
  EXPECT_EQ(results,
            "empty:null 7 null \"s\" 0 \"\"; space:null 7 null \"s\" 0 \"\"; tab:null 7 null \"s\" 0 \"\"; "
            "null:null 7 null \"s\" 0 \"\"; undefined:null 7 null \"s\" 0 \"\"; high:null 7 null \"s\" 0 \"\"; "
            "low:null 7 null \"s\" 0 \"\"");
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getInviteCode()"), "654321");

  // The same values to the forwarding methods.
  const std::string values = "['', ' ', '\\t', null, undefined, '\\uD800', '\\uDC00x']";
  EXPECT_EQ(RunScript(page.GetWebView(), values + ".map(v => { try { external.OnOpenNewGame(v); return 'ok'; }"
                                                  " catch (e) { return e.name; } }).join()"),
            "ok,ok,ok,ok,ok,ok,ok");
  // The first seven calls must be dealt with before the next seven are made: only eight may wait
  // at a time, and fourteen at once would be partly refused.
  ASSERT_TRUE(RunUntil([&] { return m_host.Calls().size() == 7; }));
  EXPECT_EQ(RunScript(page.GetWebView(), values + ".map(v => { try { external.OnLogin(v, v, 'http://a.example/'); "
                                                  "return 'ok'; } catch (e) { return e.name; } }).join()"),
            "ok,ok,ok,ok,ok,ok,ok");
  ASSERT_TRUE(RunUntil([&] { return m_host.Calls().size() == 14; }));
  // Null and undefined open an empty address, the same as '', but a login keeps them apart from an
  // empty string as <null>. A lone surrogate arrives as U+FFFD, with the text after it intact.
  EXPECT_EQ(m_host.Calls(),
            (std::vector<std::string>{"open()", "open( )", "open(\t)", "open()", "open()",
                                      "open(\uFFFD)", "open(\uFFFDx)", "login(,,http://a.example/)",
                                      "login( , ,http://a.example/)", "login(\t,\t,http://a.example/)",
                                      "login(<null>,<null>,http://a.example/)",
                                      "login(<null>,<null>,http://a.example/)",
                                      "login(\uFFFD,\uFFFD,http://a.example/)",
                                      "login(\uFFFDx,\uFFFDx,http://a.example/)"}));
  EXPECT_EQ(page.ShownNotice(), CBrowserDialogBase::Notice::None);
}

TEST_F(BridgeTest, LoneSurrogatesAreStoredAsReplacementCharactersAndCutNothing) {
  CBrowserDialogBase& page = LoadBlankPage();
  // The third key begins like the second. Were it cut at the surrogate, 99 would overwrite the
  // score of 1.
  RunScript(page.GetWebView(),
            "external.setStringValue('name', 'Ann\\uD83D'); external.setStringValue('score', '1');"
            "external.setStringValue('score\\uDC00x', '99'); 0");
  // Compared inside the page, so only "true" has to come back and not the character itself.
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getStringValue('name') === 'Ann\\uFFFD'"), "true");
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getStringValue('score')"), "1");
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getStringValue('score\\uFFFDx')"), "99");
}

TEST_F(BridgeTest, ArgumentsOverTheirLimitsThrowAndNothingIsDone) {
  CBrowserDialogBase& page = LoadBlankPage();
  // A known value, so that the end of the test can tell a refused write from one that was cut
  // short or stored empty.
  RunScript(page.GetWebView(), "external.setStringValue('v', 'old'); 0");
  // One character over the limit of 1048576; the key, the name and the address below are one over
  // theirs as well.
  EXPECT_EQ(Attempt(page, "external.setStringValue('v', 'x'.repeat(1048577))"),
            "window.external.setStringValue, argument 2: the value is 1048577 characters long; at most 1048576 are "
            "taken");
  EXPECT_EQ(Attempt(page, "external.setIntValue('k'.repeat(257), 1)"),
            "window.external.setIntValue, argument 1: the key is 257 characters long; at most 256 are taken");
  EXPECT_EQ(Attempt(page, "external.OnLogin('u', 'n'.repeat(1025), 'http://a.example/a.png')"),
            "window.external.OnLogin, argument 2: the display name is 1025 characters long; at most 1024 are taken");
  // The prefix is 17 characters long, and 17 + 8176 = 8193.
  EXPECT_EQ(Attempt(page, "external.OnOpenNewGame('http://g.example/' + 'a'.repeat(8176))"),
            "window.external.OnOpenNewGame, argument 1: the address is 8193 characters long; at most 8192 are taken");
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getStringValue('v')"), "old");

  // At the limit, the whole value is kept.
  EXPECT_EQ(Attempt(page, "external.setStringValue('v', 'x'.repeat(1048575) + 'y')"), "ok");
  EXPECT_EQ(RunScript(page.GetWebView(), "(v => v.length + v.slice(-2))(external.getStringValue('v'))"), "1048576xy");
  // Forwarded calls arrive late, so the loop runs for a while before their absence means anything.
  RunFor(100);
  EXPECT_TRUE(m_host.Calls().empty());
}

TEST_F(BridgeTest, CallsFasterThanTheProgramActsAreRefusedOnceEightWait) {
  CBrowserDialogBase& page = LoadBlankPage();
  // One script task: no answer of the program can reach the page before it
  // ends.
  const std::string results = RunScript(page.GetWebView(),
                                        "Array.from({length: 12}, (_, i) => { try {"
                                        " external.OnOpenNewGame('http://g.example/' + (i + 1)); return 'ok'; }"
                                        " catch (e) { return e.message; } }).join('|')");
  const std::string refused =
      "window.external.OnOpenNewGame: too many earlier calls of this page still wait for the program; this one was "
      "refused";
  EXPECT_EQ(results, "ok|ok|ok|ok|ok|ok|ok|ok|" + refused + "|" + refused + "|" + refused + "|" + refused);
  ASSERT_TRUE(RunUntil([&] { return m_host.Calls().size() == 8; }));
  // The last call to arrive is number 8, so the refused ones were dropped and not queued for
  // later.
  EXPECT_EQ(m_host.Calls().back(), "open(http://g.example/8)");

  // Once the program has answered, the page may call again.
  ASSERT_TRUE(RunUntil([&] { return Attempt(page, "external.OnLogout()") == "ok"; }));
  ASSERT_TRUE(RunUntil([&] { return m_host.Calls().size() == 9; }));
  EXPECT_EQ(m_host.Calls().back(), "logout");
}

TEST_F(BridgeTest, AGameAddressOfAnotherSchemeThrowsAndNothingIsOpened) {
  CBrowserDialogBase& page = LoadBlankPage();
  // The scheme is checked while the script's call is still running, so the page gets the reason as
  // an exception.
  EXPECT_EQ(Attempt(page, "external.OnOpenNewGame('file:///etc/passwd')"),
            "window.external.OnOpenNewGame: \"file:\" addresses are not opened as games; only http, https and orvane "
            "addresses are");
  EXPECT_EQ(Attempt(page, "external.OnOpenNewGame('javascript:alert(1)')"),
            "window.external.OnOpenNewGame: \"javascript:\" addresses are not opened as games; only http, https and "
            "orvane addresses are");
  EXPECT_EQ(Attempt(page, "external.OnOpenNewGame('http://g.example/ok')"), "ok");
  ASSERT_TRUE(RunUntil([&] { return !m_host.Calls().empty(); }));
  // Extra time after the permitted call, in which a refused address would still turn up if it had
  // been forwarded.
  RunFor(100);
  EXPECT_EQ(m_host.Calls(), std::vector<std::string>{"open(http://g.example/ok)"});
}

TEST_F(BridgeTest, TheProfileIsOpenedAtAPagesFirstCallThatNeedsIt) {
  const std::string path = CProfileStore::DefaultPath();
  CBrowserDialogBase& page = LoadBlankPage();
  // Private values are read without the profile, so after this call its file does not exist yet.
  // The next call, though it only reads, creates it.
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getPrivateIntValue('inv')"), "0");
  EXPECT_FALSE(g_file_test(path.c_str(), G_FILE_TEST_EXISTS));
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getIntValue('n')"), "0");
  EXPECT_TRUE(g_file_test(path.c_str(), G_FILE_TEST_EXISTS));
}

// The profile's folder on a small disk of its own.
class BridgeStoreTest : public BridgeTest {
 protected:
  void SetUp() override {
    // A sandboxed page process keeps the folder as it was mounted when it
    // started (read-only, say); these tests are about the store, so their
    // pages run outside the sandbox.
    g_setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", TRUE);
    BridgeTest::SetUp();
    // The folder must exist before the small disk is mounted over it, and both must happen before
    // a page opens the profile there.
    AppFolders::Ensure(AppFolders::ConfigFolder());
    m_disk = std::make_unique<CSmallDisk>(AppFolders::ConfigFolder(), 512 * 1024);
    // Where such a disk cannot be mounted, the tests are skipped with the reason and do not count
    // as failures.
    if (!m_disk->Mounted()) GTEST_SKIP() << m_disk->Error();
  }
  void TearDown() override {
    // The base is torn down first, so whatever it still closes finds the disk in place.
    BridgeTest::TearDown();
    m_disk.reset();
  }

  std::unique_ptr<CSmallDisk> m_disk;
};

TEST_F(BridgeStoreTest, AFullDiskIsReportedToThePageAndWritesWorkAgainOnceThereIsRoom) {
  CBrowserDialogBase& page = LoadBlankPage();
  // Done while there is room, so that the profile exists and holds a value whose survival can be
  // checked.
  ASSERT_EQ(Attempt(page, "external.setStringValue('before', 'kept')"), "ok");
  ASSERT_TRUE(m_disk->Fill());

  // Large on purpose: a short value might still fit in space the database file already has, and
  // the write would succeed on a full disk.
  const std::string writeBig = "external.setStringValue('big', 'b'.repeat(100000))";
  EXPECT_EQ(Attempt(page, writeBig), "window.external.setStringValue: the value was not stored: database or disk is full");
  // The failed write leaves what was stored earlier readable.
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getStringValue('before')"), "kept");

  ASSERT_TRUE(m_disk->Unfill());
  // The same page repeats the same statement without a reload, so one failure does not shut the
  // store for good.
  EXPECT_EQ(Attempt(page, writeBig), "ok");
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getStringValue('big').length"), "100000");
}

TEST_F(BridgeStoreTest, AReadOnlyProfileFolderIsReadAndWritingWorksOnceItIsWritable) {
  // The store is a temporary, gone by the end of this statement, before the disk turns read-only.
  // It writes the section and key that the page's getIntValue('n') reads.
  ASSERT_TRUE(CProfileStore(CProfileStore::DefaultPath()).WriteInt("Default", "n", 5));
  ASSERT_TRUE(m_disk->SetReadOnly(true)) << m_disk->Error();
  // Loaded only now, so the page's first use of the profile already meets the read-only folder.
  CBrowserDialogBase& page = LoadBlankPage();
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getIntValue('n')"), "5");
  EXPECT_EQ(Attempt(page, "external.setIntValue('n', 6)"),
            "window.external.setIntValue: the value was not stored: the profile cannot be opened for writing: the "
            "file or its folder is read-only");
  // The refused 6 must not show up in later reads either.
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getIntValue('n')"), "5");

  ASSERT_TRUE(m_disk->SetReadOnly(false)) << m_disk->Error();
  // The profile was opened when only reading was possible, and the same page must still be able to
  // write once the folder allows it.
  EXPECT_EQ(Attempt(page, "external.setIntValue('n', 6)"), "ok");
  EXPECT_EQ(RunScript(page.GetWebView(), "external.getIntValue('n')"), "6");
}

}  // namespace
