#include <gio/gio.h>

#include <algorithm>
#include <ostream>

#include "MainLoop.h"
#include "PageFixture.h"
#include "TestEnvironment.h"

namespace {

using Events = std::vector<std::string>;
using Notice = CBrowserDialogBase::Notice;

int Count(const Events& events, const std::string& what) {
  return static_cast<int>(std::count(events.begin(), events.end(), what));
}

// The texts of the visible labels below root, joined with "|".
std::string VisibleText(GtkWidget* root) {
  std::string text;
  if (!gtk_widget_get_visible(root)) return text;
  if (GTK_IS_LABEL(root)) return gtk_label_get_text(GTK_LABEL(root));
  if (!GTK_IS_CONTAINER(root) || WEBKIT_IS_WEB_VIEW(root)) return text;
  gtk_container_forall(
      GTK_CONTAINER(root),
      [](GtkWidget* child, gpointer out) {
        const std::string part = VisibleText(child);
        auto* all = static_cast<std::string*>(out);
        if (!part.empty()) *all += (all->empty() ? "" : "|") + part;
      },
      &text);
  return text;
}

// The visible windows of the test that a window manager would frame
// (tooltips and menus left out).
int FramedWindows() {
  int count = 0;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    GtkWindow* window = GTK_WINDOW(l->data);
    if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && gtk_widget_get_visible(GTK_WIDGET(window))) ++count;
  }
  g_list_free(toplevels);
  return count;
}

// A port on 127.0.0.1 that nothing listens on (until a test starts a
// server there).
int FreePort() {
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  g_socket_bind(socket, any, FALSE, nullptr);
  GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
  const int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_object_unref(any);
  g_object_unref(loopback);
  g_socket_close(socket, nullptr);
  g_object_unref(socket);
  return port;
}

// An HTTPS server on 127.0.0.1 whose certificate nobody trusts: it signed
// it itself.
class CUntrustedTlsServer {
 public:
  CUntrustedTlsServer() {
    static const char kPem[] =
        "-----BEGIN CERTIFICATE-----\n"
        "MIIBgDCCASWgAwIBAgIUJ1XsNGS5PbEA2lyALbsiIvKvOfEwCgYIKoZIzj0EAwIw\n"
        "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNTA4MjYxN1oYDzIxMjYxMTIx\n"
        "MDgyNjE3WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
        "PQMBBwNCAATIIZtQxY2vHmlr5Lf7UK6BZk7TfeTkj8+Mykd8WEuBx9ubp9qdr0fi\n"
        "Jz4/Y+zKcVhPEw3wdmjEZz2AnPmUxwxHo1MwUTAdBgNVHQ4EFgQU9MM7taQH4zGJ\n"
        "i05camDCzw5XIxowHwYDVR0jBBgwFoAU9MM7taQH4zGJi05camDCzw5XIxowDwYD\n"
        "VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNJADBGAiEAqUzbQ3tObiDk6YP92Cbn\n"
        "2eZ7v6GnL2OqRDn+huaplNkCIQDh+0aywj7UXzA9CSDIDIdsSlGQv5kFqYwE8B6T\n"
        "vwBtgw==\n"
        "-----END CERTIFICATE-----\n"
        "-----BEGIN PRIVATE KEY-----\n"
        "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg2Wrz5N5pit8WZEto\n"
        "G50wEnLGXo0h5I8Wn5M609RgljuhRANCAATIIZtQxY2vHmlr5Lf7UK6BZk7TfeTk\n"
        "j8+Mykd8WEuBx9ubp9qdr0fiJz4/Y+zKcVhPEw3wdmjEZz2AnPmUxwxH\n"
        "-----END PRIVATE KEY-----\n";
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_pem(kPem, -1, &error);
    if (!certificate) {
      ADD_FAILURE() << "test certificate: " << error->message;
      g_error_free(error);
      return;
    }
    m_server = soup_server_new("tls-certificate", certificate, nullptr);
    g_object_unref(certificate);
    if (!soup_server_listen_local(m_server, 0, SOUP_SERVER_LISTEN_HTTPS, &error)) {
      ADD_FAILURE() << "TLS server: " << error->message;
      g_error_free(error);
      return;
    }
    GSList* uris = soup_server_get_uris(m_server);
    m_port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~CUntrustedTlsServer() {
    if (m_server) g_object_unref(m_server);
  }
  int Port() const { return m_port; }

 private:
  SoupServer* m_server = nullptr;
  int m_port = 0;
};

class BrowserPageTest : public CPageFixture {
 protected:
  // Waits until lastEvent is the page's last report, and stays so for a
  // while.
  ::testing::AssertionResult WaitForEnd(const CBrowserDialogBase& page, const std::string& lastEvent) {
    auto isLast = [&] {
      const Events events = m_host.EventsOf(&page);
      return !events.empty() && events.back() == lastEvent;
    };
    if (RunUntil(isLast)) {
      RunFor(300);
      if (isLast()) return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "the last report is not \"" << lastEvent << "\"; saw:";
    for (const std::string& e : m_host.EventsOf(&page)) failure << " [" << e << "]";
    return failure;
  }

  void ClickReload(CBrowserDialogBase& page) {
    GtkWidget* reload = FindDescendant(page.GetWidget(), GTK_TYPE_BUTTON);
    ASSERT_NE(reload, nullptr);
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(reload)), "重新加载");
    gtk_button_clicked(GTK_BUTTON(reload));
  }

  // Clicks at (x, y) of the test window, as a hand does.
  void ClickAt(int x, int y) {
    int left = 0, top = 0;
    gdk_window_get_origin(gtk_widget_get_window(m_window.get()), &left, &top);
    XdoTool({"mousemove", std::to_string(left + x), std::to_string(top + y), "mousedown", "1", "sleep", "0.15",
             "mouseup", "1"});
  }
};

TEST_F(BrowserPageTest, ReportsLoadingThenClearsAndSetsTheTitle) {
  m_server.AddPage("/hello", "<title>Hello 你好</title><p>hi</p>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/hello"));
  ASSERT_TRUE(WaitForEnd(page, "title:Hello 你好"));
  EXPECT_EQ(m_host.EventsOf(&page), (Events{"loading", "clear", "title:Hello 你好"}));

  // A title the page sets later is shown too.
  RunScript(page.GetWebView(), "document.title = 'Later'; 0");
  EXPECT_TRUE(WaitForEnd(page, "title:Later"));
}

TEST_F(BrowserPageTest, AnAddressWithoutSchemeIsLoadedOverHttp) {
  m_server.AddPage("/plain", "<title>Plain</title>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/plain").substr(std::string("http://").size()));
  ASSERT_TRUE(WaitFor(page, "title:Plain"));
  EXPECT_EQ(m_server.RequestCount("/plain"), 1);
}

TEST_F(BrowserPageTest, FramesLeaveTheTabToTheTopLevelDocument) {
  m_server.AddPage("/outer",
                   "<title>Outer</title><iframe id='a' src='/inner'></iframe><iframe src='/untitled'></iframe>");
  m_server.AddPage("/inner", "<title>Inner</title><p>inner</p>");
  m_server.AddPage("/untitled", "<p>no title here</p>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/outer"));
  ASSERT_TRUE(WaitForEnd(page, "title:Outer"));

  // A frame that loads another document later changes nothing either.
  RunScript(page.GetWebView(), "document.getElementById('a').src = '/untitled'; 0");
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/untitled") == 2; }));
  RunFor(500);
  EXPECT_EQ(m_host.EventsOf(&page), (Events{"loading", "clear", "title:Outer"}));
}

TEST_F(BrowserPageTest, AnUntrustedFramesMadeUpLoadEventDoesNotChangeTheTab) {
  CTestServer untrusted;
  untrusted.AddPage("/frame",
                    "<script>setTimeout(function () {"
                    "  document.title = 'x'; dispatchEvent(new Event('load'));"
                    "  document.dispatchEvent(new Event('DOMContentLoaded'));"
                    "  new Image().src = '/done';"
                    "}, 300);</script>");
  m_server.AddPage("/outer", "<title>Outer</title><iframe src='" + untrusted.Url("/frame") + "'></iframe>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/outer"));
  ASSERT_TRUE(WaitFor(page, "title:Outer"));
  ASSERT_TRUE(RunUntil([&] { return untrusted.RequestCount("/done") == 1; }));
  RunFor(500);
  EXPECT_EQ(m_host.EventsOf(&page), (Events{"loading", "clear", "title:Outer"}));
}

TEST_F(BrowserPageTest, JavascriptNavigationsInAnyCaseAreNotLoading) {
  m_server.AddPage("/links",
                   "<title>Links</title>"
                   "<a id='a' href='JavaScript:void(0)'>a</a>"
                   "<a id='b' href='javascript:void(document.body.dataset.clicked = 1)'>b</a>"
                   "<iframe id='f' src='about:blank'></iframe>");
  m_server.AddPage("/next", "<title>Next</title>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/links"));
  ASSERT_TRUE(WaitForEnd(page, "title:Links"));
  m_host.Forget();

  RunScript(page.GetWebView(),
            "document.getElementById('a').click(); document.getElementById('b').click();"
            "document.getElementById('f').src = 'JAVASCRIPT:1'; 0");
  ASSERT_TRUE(RunUntil([&] { return RunScript(page.GetWebView(), "document.body.dataset.clicked") == "1"; }));
  RunFor(300);
  EXPECT_EQ(Count(m_host.EventsOf(&page), "loading"), 0);

  // A page that goes to another address by script is loading.
  RunScript(page.GetWebView(), "location.href = '/next'; 0");
  EXPECT_TRUE(WaitFor(page, "loading"));
  EXPECT_TRUE(WaitForEnd(page, "title:Next"));
}

TEST_F(BrowserPageTest, SameDocumentNavigationsAndHistoryEndWithTheTitle) {
  m_server.AddPage("/a", "<title>A</title><a id='anchor' href='#x'>x</a><p style='height:3000px'>a</p>");
  m_server.AddPage("/b", "<title>B</title>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/a"));
  ASSERT_TRUE(WaitForEnd(page, "title:A"));

  struct Step {
    const char* name;
    std::string script;
    std::string lastEvent;
  };
  const Step steps[] = {
      {"anchor", "document.getElementById('anchor').click(); 0", "title:A"},
      {"hash", "location.hash = 'y'; 0", "title:A"},
      {"pushState", "history.pushState({}, '', '/a?second'); document.title = 'A2'; 0", "title:A2"},
      {"away", "location.href = '/b'; 0", "title:B"},
      // Back: no page is kept for going back (every page left is unloaded,
      // so its handlers run), so its document loads anew.
      {"back", "history.back(); 0", "title:A"},
  };
  for (const Step& step : steps) {
    RunScript(page.GetWebView(), step.script);
    EXPECT_TRUE(WaitForEnd(page, step.lastEvent)) << step.name;
  }
  EXPECT_EQ(m_server.RequestCount("/a"), 2);
  EXPECT_EQ(page.ShownNotice(), Notice::None);
}

TEST_F(BrowserPageTest, AStoppedLoadEnds) {
  m_server.AddPage("/a", "<title>A</title>");
  m_server.AddPage("/slow", "<title>Slow</title>");
  m_server.SetDelay("/slow", 10000);
  CBrowserDialogBase& shown = AddPage();
  CBrowserDialogBase& first = AddPage();
  shown.Navigate(m_server.Url("/a"));
  ASSERT_TRUE(WaitForEnd(shown, "title:A"));

  // Stopped on its way to another document: the tab shows the title of the
  // one it still shows.
  shown.Navigate(m_server.Url("/slow"));
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/slow") == 1; }));
  webkit_web_view_stop_loading(shown.GetWebView());
  EXPECT_TRUE(WaitForEnd(shown, "title:A"));
  EXPECT_EQ(m_host.EventsOf(&shown), (Events{"loading", "clear", "title:A", "loading", "clear", "title:A"}));

  // Stopped before its first document: nothing to show, and no notice.
  first.Navigate(m_server.Url("/slow"));
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/slow") == 2; }));
  webkit_web_view_stop_loading(first.GetWebView());
  EXPECT_TRUE(WaitForEnd(first, "clear"));
  EXPECT_EQ(first.ShownNotice(), Notice::None);
  EXPECT_EQ(shown.ShownNotice(), Notice::None);
}

TEST_F(BrowserPageTest, ALoadReplacedByAnotherEndsWithTheNewDocument) {
  m_server.AddPage("/slow", "<title>Slow</title>");
  m_server.SetDelay("/slow", 10000);
  m_server.AddPage("/b", "<title>B</title>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/slow"));
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/slow") == 1; }));
  page.Navigate(m_server.Url("/b"));
  EXPECT_TRUE(WaitForEnd(page, "title:B"));
  EXPECT_EQ(page.ShownNotice(), Notice::None);
  // Refreshing loads the new document, not the replaced one.
  page.Refresh();
  EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/b") == 2; }));
  EXPECT_EQ(m_server.RequestCount("/slow"), 1);
}

struct FailureCase {
  const char* name;
  // The address; PORT stands for a port nothing listens on, TLSPORT for
  // that of an HTTPS server with a certificate of its own making.
  std::string address;
  const char* reason;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class LoadFailureTest : public BrowserPageTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailureTest, ShowsTheNoticeWithAddressAndReasonAndTheTabSaysSo) {
  std::string address = GetParam().address;
  CUntrustedTlsServer tls;
  if (auto at = address.find("TLSPORT"); at != std::string::npos) address.replace(at, 7, std::to_string(tls.Port()));
  if (auto at = address.find("PORT"); at != std::string::npos) address.replace(at, 4, std::to_string(FreePort()));
  CBrowserDialogBase& page = AddPage();
  page.Navigate(address);
  ASSERT_TRUE(WaitForEnd(page, "title:无法打开页面"));
  EXPECT_EQ(page.ShownNotice(), Notice::LoadFailed);
  EXPECT_EQ(VisibleText(page.GetWidget()),
            std::string("无法打开页面|") + address + "|" + GetParam().reason + "|重新加载");
  const Events events = m_host.EventsOf(&page);
  EXPECT_EQ(Count(events, "title:无法打开页面"), 1);
  EXPECT_EQ(events[events.size() - 2], "clear");
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LoadFailureTest,
    testing::Values(FailureCase{"RefusedPort", "http://127.0.0.1:PORT/game.html", "服务器拒绝了连接。"},
                    // A port the engine keeps pages away from.
                    FailureCase{"BlockedPort", "http://127.0.0.1:9/", "不允许打开这个地址。"},
                    FailureCase{"UnknownHost", "http://no-such-host.invalid/", "找不到服务器。"},
                    FailureCase{"UnsupportedScheme", "x-orvane-test:foo", "不支持这种地址。"},
                    FailureCase{"FileScheme", "file:///etc/passwd", "不支持这种地址。"},
                    FailureCase{"UntrustedCertificate", "https://127.0.0.1:TLSPORT/", "无法建立安全连接。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserPageTest, ALinkThatCannotBeLoadedShowsTheNoticeAndItsButtonTriesThatAddress) {
  const int port = FreePort();
  const std::string dead = "http://127.0.0.1:" + std::to_string(port) + "/game.html";
  m_server.AddPage("/a", "<title>A</title><a id='l' href='" + dead + "'>go</a>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/a"));
  ASSERT_TRUE(WaitForEnd(page, "title:A"));
  RunScript(page.GetWebView(), "document.getElementById('l').click(); 0");
  ASSERT_TRUE(WaitForEnd(page, "title:无法打开页面"));
  EXPECT_EQ(page.ShownNotice(), Notice::LoadFailed);
  // The old document's title changing does not replace the failure.
  RunScript(page.GetWebView(), "document.title = 'Changed'; 0");
  RunFor(300);
  EXPECT_EQ(m_host.EventsOf(&page).back(), "title:无法打开页面");

  CTestServer later(port);
  later.AddPage("/game.html", "<title>Game</title>");
  ClickReload(page);
  EXPECT_TRUE(WaitForEnd(page, "title:Game"));
  EXPECT_EQ(page.ShownNotice(), Notice::None);
  EXPECT_EQ(m_server.RequestCount("/a"), 1);
}

TEST_F(BrowserPageTest, AFailedFirstLoadIsTriedAgainByRefreshAndByTheButtonOnceTheServerIsUp) {
  const int port = FreePort();
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/home.html";
  CBrowserDialogBase& refreshed = AddPage();
  CBrowserDialogBase& buttoned = AddPage();
  refreshed.Navigate(address);
  buttoned.Navigate(address);
  ASSERT_TRUE(WaitForEnd(refreshed, "title:无法打开页面"));
  ASSERT_TRUE(WaitForEnd(buttoned, "title:无法打开页面"));

  // Still down: tried again, and failed again.
  m_host.Forget();
  refreshed.Refresh();
  EXPECT_TRUE(WaitForEnd(refreshed, "title:无法打开页面"));
  EXPECT_EQ(m_host.EventsOf(&refreshed), (Events{"loading", "clear", "title:无法打开页面"}));

  CTestServer later(port);
  later.AddPage("/home.html", "<title>Home</title>");
  refreshed.Refresh();
  ClickReload(buttoned);
  EXPECT_TRUE(WaitForEnd(refreshed, "title:Home"));
  EXPECT_TRUE(WaitForEnd(buttoned, "title:Home"));
  EXPECT_EQ(refreshed.ShownNotice(), Notice::None);
  EXPECT_EQ(buttoned.ShownNotice(), Notice::None);
  EXPECT_EQ(later.RequestCount("/home.html"), 2);

  // Once shown, refreshing loads the document again.
  refreshed.Refresh();
  EXPECT_TRUE(RunUntil([&] { return later.RequestCount("/home.html") == 3; }));
  EXPECT_TRUE(WaitForEnd(refreshed, "title:Home"));
}

TEST_F(BrowserPageTest, RightClickShowsNoContextMenu) {
  m_server.AddPage("/menu", "<title>Menu</title><body style='height:100vh'><p>right-click me</p>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/menu"));
  ASSERT_TRUE(WaitFor(page, "title:Menu"));
  ShowAndFocus();

  int asked = 0;
  const guint signal = g_signal_lookup("context-menu", WEBKIT_TYPE_WEB_VIEW);
  const gulong hook = g_signal_add_emission_hook(
      signal, 0,
      +[](GSignalInvocationHint*, guint, const GValue*, gpointer count) -> gboolean {
        ++*static_cast<int*>(count);
        return TRUE;
      },
      &asked, nullptr);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(m_window.get()), &x, &y);
  XdoTool({"mousemove", std::to_string(x + 200), std::to_string(y + 200), "click", "3"});
  const bool engineAsked = RunUntil([&] { return asked > 0; });
  g_signal_remove_emission_hook(signal, hook);

  ASSERT_TRUE(engineAsked) << "the right-click never reached the page";
  RunFor(300);
  bool menuShown = false;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    GtkWidget* window = GTK_WIDGET(l->data);
    if (gtk_widget_get_visible(window) && FindDescendant(window, GTK_TYPE_MENU)) menuShown = true;
  }
  g_list_free(toplevels);
  EXPECT_FALSE(menuShown);
}

TEST_F(BrowserPageTest, CtrlNAndCtrlFDoNothingWhileEnterAndEscReachThePage) {
  m_server.AddPage("/keys",
                   "<title>Keys</title><script>window.keys = [];"
                   "addEventListener('keydown', e => { if (!['Control', 'Shift', 'Alt'].includes(e.key))"
                   " keys.push((e.ctrlKey ? 'C-' : '') + e.key); });</script>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/keys"));
  ASSERT_TRUE(WaitFor(page, "title:Keys"));
  ShowAndFocus();
  gtk_widget_grab_focus(GTK_WIDGET(page.GetWebView()));
  const int windowsBefore = FramedWindows();

  XdoTool({"key", "--clearmodifiers", "ctrl+n", "ctrl+f", "Return", "Escape", "ctrl+b", "z"});
  ASSERT_TRUE(RunUntil([&] { return RunScript(page.GetWebView(), "keys.join(',')").find('z') != std::string::npos; }));

  EXPECT_EQ(RunScript(page.GetWebView(), "keys.join(',')"), "Enter,Escape,C-b,z");
  // Nothing closed, nothing opened.
  EXPECT_TRUE(gtk_widget_get_visible(page.GetWidget()));
  EXPECT_EQ(FramedWindows(), windowsBefore);
}

TEST_F(BrowserPageTest, OnlyAClickOpensNewWindowsAndThoseOpenInTheDefaultBrowser) {
  // Three strips, 100 pixels high each: a link to a new window, a button
  // whose handler opens one, a button whose handler asks for a file.
  m_server.AddPage("/opener",
                   "<title>Opener</title><style>body{margin:0} a,button{display:block;width:100%;height:100px;"
                   "margin:0;border:0}</style>"
                   "<a id='blank' target='_blank' href='/new1'>new</a>"
                   "<button onclick=\"window.open('/new2')\">open</button>"
                   "<button onclick=\"window.open('file:///etc/passwd')\">file</button>"
                   "<script>setTimeout(function () { window.open('/unasked');"
                   " document.getElementById('blank').click(); new Image().src = '/tried'; }, 200);</script>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/opener"));
  ASSERT_TRUE(WaitFor(page, "title:Opener"));
  ShowAndFocus();
  const int windowsBefore = FramedWindows();

  // A script on its own opens nothing.
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/tried") == 1; }));
  RunFor(500);
  EXPECT_EQ(TestEnvironment::OpenedUris(), "");

  ClickAt(300, 50);
  ASSERT_TRUE(RunUntil([] { return !TestEnvironment::OpenedUris().empty(); })) << "the link's click opened nothing";
  ClickAt(300, 150);
  ASSERT_TRUE(RunUntil([] { return TestEnvironment::OpenedUris().find("/new2") != std::string::npos; }))
      << TestEnvironment::OpenedUris();
  ClickAt(300, 250);
  RunFor(1000);

  EXPECT_EQ(TestEnvironment::OpenedUris(), m_server.Url("/new1") + "\n" + m_server.Url("/new2") + "\n");
  EXPECT_EQ(FramedWindows(), windowsBefore);
  for (const char* path : {"/new1", "/new2", "/unasked"}) EXPECT_EQ(m_server.RequestCount(path), 0) << path;
}

// The site as the box names it: the test server's host and port.
std::string SiteOf(const std::string& url) {
  const std::string rest = url.substr(url.find("://") + 3);
  return rest.substr(0, rest.find('/'));
}

TEST_F(BrowserPageTest, ThePagesAlertConfirmAndPromptComeUpOverThePageNamingItsSite) {
  m_server.AddPage("/dialogs", "<title>Dialogs</title>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/dialogs"));
  ASSERT_TRUE(WaitFor(page, "title:Dialogs"));
  ShowAndFocus();
  page.Focus();
  const std::string heading = SiteOf(m_server.Url("/")) + " 的网页显示：";
  const std::string script = "alert('小心！'); [confirm('继续吗？'), prompt('您的名字：', '玩家')].join(',')";
  GtkWidget* area = page.GetWidget();

  auto result = StartScript(page.GetWebView(), script);
  ASSERT_TRUE(RunUntil([&] { return ShownPageBox(area).has_value(); }));
  auto box = *ShownPageBox(area);
  EXPECT_EQ(box.heading, heading);
  EXPECT_EQ(box.message, "小心！");
  EXPECT_EQ(box.icon, "dialog-warning");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"确定"}));
  EXPECT_FALSE(box.offersStop) << "a page's first box";
  EXPECT_FALSE(box.entry);
  // The box has the keys the page had; the page has none while it is up.
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_window.get()));
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(GTK_IS_BUTTON(focus) && gtk_widget_is_ancestor(focus, area));
  EXPECT_FALSE(gtk_widget_get_can_focus(GTK_WIDGET(page.GetWebView())));
  AnswerPageBox(area, "确定");

  ASSERT_TRUE(RunUntil([&] { return ShownPageBox(area) && ShownPageBox(area)->message == "继续吗？"; }));
  box = *ShownPageBox(area);
  EXPECT_EQ(box.heading, heading);
  EXPECT_EQ(box.icon, "dialog-question");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"确定", "取消"}));
  EXPECT_TRUE(box.offersStop) << "a box right after the last one";
  AnswerPageBox(area, "确定");

  ASSERT_TRUE(RunUntil([&] { return ShownPageBox(area) && ShownPageBox(area)->message == "您的名字："; }));
  box = *ShownPageBox(area);
  EXPECT_EQ(box.icon, "");
  EXPECT_EQ(box.entry, "玩家");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"确定", "取消"}));
  AnswerPageBox(area, "确定", false, "小明");
  ASSERT_TRUE(RunUntil([&] { return result->has_value(); }));
  EXPECT_EQ(**result, "true,小明");
  EXPECT_FALSE(ShownPageBox(area));
  EXPECT_TRUE(gtk_widget_is_focus(GTK_WIDGET(page.GetWebView()))) << "the page has its keys back";

  // 取消 answers a confirm false and a prompt null.
  result = StartScript(page.GetWebView(), "[confirm('a'), prompt('b', 'c')].join(',')");
  for (int box = 0; box < 2; ++box) {
    ASSERT_TRUE(RunUntil([&] { return ShownPageBox(area).has_value(); }));
    AnswerPageBox(area, "取消");
    RunUntil([&] { return !ShownPageBox(area) || result->has_value(); });
  }
  ASSERT_TRUE(RunUntil([&] { return result->has_value(); }));
  EXPECT_EQ(**result, "false,");
  EXPECT_EQ(m_host.EventsOf(&page).back(), "title:Dialogs");
}

// A loop of alerts is stopped by the person with the tick box its second
// box offers: the page's boxes are then answered at once, as no person
// would (OK, false, null), until the page is loaded again.
TEST_F(BrowserPageTest, APagesBoxesStoppedByThePersonAreAnsweredAtOnceUntilItIsReloaded) {
  m_server.AddPage("/loop", "<title>Loop</title>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/loop"));
  ASSERT_TRUE(WaitFor(page, "title:Loop"));
  GtkWidget* area = page.GetWidget();
  const std::string loop = "let n = 0; for (let i = 0; i < 50; ++i) { alert('又一次 ' + i); ++n; } n";
  auto result = StartScript(page.GetWebView(), loop);
  ASSERT_TRUE(RunUntil([&] { return ShownPageBox(area).has_value(); }));
  EXPECT_FALSE(ShownPageBox(area)->offersStop);
  AnswerPageBox(area, "确定");
  ASSERT_TRUE(RunUntil([&] { return ShownPageBox(area) && ShownPageBox(area)->message == "又一次 1"; }));
  EXPECT_TRUE(ShownPageBox(area)->offersStop);
  AnswerPageBox(area, "确定", /*stop=*/true);
  ASSERT_TRUE(RunUntil([&] { return result->has_value(); }));
  EXPECT_EQ(**result, "50");
  EXPECT_FALSE(ShownPageBox(area));
  EXPECT_EQ(RunScript(page.GetWebView(), "[confirm('a'), prompt('b', 'c')].join(',')"), "false,");

  // Loaded again, the page's boxes reach the person again, the first
  // without the tick box.
  m_host.Forget(&page);
  page.Refresh();
  ASSERT_TRUE(WaitFor(page, "title:Loop"));
  result = StartScript(page.GetWebView(), "confirm('again')");
  ASSERT_TRUE(RunUntil([&] { return ShownPageBox(area).has_value(); }));
  EXPECT_FALSE(ShownPageBox(area)->offersStop);
  AnswerPageBox(area, "确定");
  ASSERT_TRUE(RunUntil([&] { return result->has_value(); }));
  EXPECT_EQ(**result, "true");
}

// A box goes unanswered with its page: loaded anew or let go, the page's
// script goes on as after a cancel, and nothing is left over the page.
TEST_F(BrowserPageTest, ABoxGoesWithItsPagesNextLoadAndWithItsClose) {
  m_server.AddPage("/asks", "<title>Asks</title>");
  m_server.AddPage("/next", "<title>Next</title>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/asks"));
  ASSERT_TRUE(WaitFor(page, "title:Asks"));
  GtkWidget* area = page.GetWidget();
  StartScript(page.GetWebView(), "confirm('留下吗？')");
  ASSERT_TRUE(RunUntil([&] { return ShownPageBox(area).has_value(); }));
  page.Navigate(m_server.Url("/next"));
  ASSERT_TRUE(WaitFor(page, "title:Next"));
  EXPECT_FALSE(ShownPageBox(area));
  EXPECT_TRUE(gtk_widget_get_can_focus(GTK_WIDGET(page.GetWebView())));

  StartScript(page.GetWebView(), "alert('还在');");
  ASSERT_TRUE(RunUntil([&] { return ShownPageBox(area).has_value(); }));
  bool closed = false;
  page.Close([&] { closed = true; });
  EXPECT_FALSE(ShownPageBox(area));
  EXPECT_TRUE(RunUntil([&] { return closed; }, 5000));
}

TEST_F(BrowserPageTest, AKilledWebProcessShowsANoticeThatReloadsThePage) {
  m_server.AddPage("/a", "<title>A</title>");
  m_server.AddPage("/b", "<title>B</title>");
  CBrowserDialogBase& victim = AddPage();
  CBrowserDialogBase& other = AddPage();
  victim.Navigate(m_server.Url("/a"));
  other.Navigate(m_server.Url("/b"));
  ASSERT_TRUE(WaitFor(victim, "title:A"));
  ASSERT_TRUE(WaitFor(other, "title:B"));
  EXPECT_EQ(victim.ShownNotice(), Notice::None);

  webkit_web_view_terminate_web_process(victim.GetWebView());
  ASSERT_TRUE(RunUntil([&] { return victim.ShownNotice() == Notice::Crashed; }));
  EXPECT_EQ(VisibleText(victim.GetWidget()), "页面已停止运行，无法显示。|" + m_server.Url("/a") + "|重新加载");
  EXPECT_EQ(other.ShownNotice(), Notice::None);
  // The tab keeps its title.
  EXPECT_EQ(m_host.EventsOf(&victim).back(), "title:A");

  // The other page goes on working.
  m_host.Forget();
  other.Refresh();
  EXPECT_TRUE(WaitFor(other, "title:B"));

  ClickReload(victim);
  EXPECT_EQ(victim.ShownNotice(), Notice::None);
  EXPECT_TRUE(WaitForEnd(victim, "title:A"));
  EXPECT_EQ(m_host.EventsOf(&victim), (Events{"loading", "clear", "title:A"}));
}

TEST_F(BrowserPageTest, APageKilledDuringItsFirstLoadLoadsItsAddressWithTheButton) {
  m_server.AddPage("/game", "<title>Game</title>");
  m_server.SetDelay("/game", 10000);
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/game"));
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/game") == 1; }));

  webkit_web_view_terminate_web_process(page.GetWebView());
  ASSERT_TRUE(RunUntil([&] { return page.ShownNotice() == Notice::Crashed; }));
  // Its load ends with it.
  EXPECT_TRUE(WaitForEnd(page, "title:无法打开页面"));

  m_server.SetDelay("/game", 0);
  ClickReload(page);
  EXPECT_TRUE(WaitForEnd(page, "title:Game"));
  EXPECT_EQ(m_server.RequestCount("/game"), 2);
  EXPECT_EQ(page.ShownNotice(), Notice::None);
}

struct SilentCase {
  const char* name;
  bool headersOnly;  // The server sends its headers and stops; else nothing at all.
  friend void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }
};

class SilentServerTest : public BrowserPageTest, public testing::WithParamInterface<SilentCase> {};

// A server that never answers: once the bound has passed the load is given
// up, the notice says the server does not answer and the tab says the page
// could not be opened; the notice's button tries again, and the page comes
// once the server answers.
TEST_P(SilentServerTest, AfterTheBoundTheNoticeSaysTheServerDoesNotAnswer) {
  m_context->SetResponseBoundMs(1500);
  m_server.AddPage("/silent", "<title>Late</title>");
  if (GetParam().headersOnly) {
    m_server.SetHeadersOnly("/silent", true);
  } else {
    m_server.SetDelay("/silent", 10 * 60 * 1000);
  }
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/silent"));
  ASSERT_TRUE(WaitFor(page, "loading"));
  RunFor(700);
  EXPECT_EQ(m_host.EventsOf(&page).back(), "loading") << "given up before the bound";
  EXPECT_EQ(page.ShownNotice(), Notice::None);
  ASSERT_TRUE(WaitForEnd(page, "title:无法打开页面"));
  EXPECT_EQ(page.ShownNotice(), Notice::LoadFailed);
  EXPECT_EQ(VisibleText(page.GetWidget()), "无法打开页面|" + m_server.Url("/silent") + "|服务器没有响应。|重新加载");
  EXPECT_EQ(m_host.EventsOf(&page), (Events{"loading", "clear", "title:无法打开页面"}));

  m_server.SetHeadersOnly("/silent", false);
  m_server.SetDelay("/silent", 0);
  ClickReload(page);
  EXPECT_TRUE(WaitForEnd(page, "title:Late"));
  EXPECT_EQ(page.ShownNotice(), Notice::None);
}

INSTANTIATE_TEST_SUITE_P(Servers, SilentServerTest,
                         testing::Values(SilentCase{"NeverAnswers", false}, SilentCase{"SendsOnlyItsHeaders", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A document that arrived but whose load never ends (a picture that never
// comes) stays shown; after the bound its tab shows its title, and then
// every new one, rather than "加载中..." for ever.
TEST_F(BrowserPageTest, APageWhoseLoadNeverEndsKeepsItsDocumentAndItsTabTakesItsTitleAfterTheBound) {
  m_context->SetResponseBoundMs(1500);
  m_server.AddPage("/never.png", "x", "image/png");
  m_server.SetDelay("/never.png", 10 * 60 * 1000);
  m_server.AddPage("/doc", "<title>Doc</title><p>shown</p><img src='/never.png'>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/doc"));
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/never.png") == 1; }));
  RunFor(500);
  EXPECT_EQ(m_host.EventsOf(&page).back(), "loading");
  ASSERT_TRUE(WaitForEnd(page, "title:Doc"));
  EXPECT_EQ(page.ShownNotice(), Notice::None);
  EXPECT_EQ(RunScript(page.GetWebView(), "document.querySelector('p').textContent"), "shown");
  RunScript(page.GetWebView(), "document.title = 'Later'; 0");
  EXPECT_TRUE(WaitForEnd(page, "title:Later"));
}

// The keys reach a page again as soon as its new document is there: after
// its process died and a hand clicked the notice's button, the first key
// pressed reaches it.
TEST_F(BrowserPageTest, APageKilledWhileShownHasTheFirstKeyAfterItsReloadButton) {
  m_server.AddPage("/keys", "<title>Keys</title><script>onkeydown = e => fetch('/key-' + e.key);</script>");
  CBrowserDialogBase& page = AddPage();
  ShowAndFocus();
  page.Navigate(m_server.Url("/keys"));
  ASSERT_TRUE(WaitForEnd(page, "title:Keys"));
  page.Focus();
  XdoTool({"key", "Up"});
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/key-ArrowUp") == 1; })) << "no key before";

  webkit_web_view_terminate_web_process(page.GetWebView());
  ASSERT_TRUE(RunUntil([&] { return page.ShownNotice() == Notice::Crashed; }));
  GtkWidget* reload = FindDescendant(page.GetWidget(), GTK_TYPE_BUTTON);
  ASSERT_NE(reload, nullptr);
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(reload) && gtk_widget_get_allocated_width(reload) > 1; }));
  GtkAllocation button;
  gtk_widget_get_allocation(reload, &button);
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(reload, m_window.get(), button.width / 2, button.height / 2, &x, &y);
  m_host.Forget();
  ClickAt(x, y);
  ASSERT_TRUE(WaitForEnd(page, "title:Keys"));
  XdoTool({"key", "Down"});
  EXPECT_TRUE(RunUntil([&] { return m_server.RequestCount("/key-ArrowDown") == 1; }))
      << "the first key after the reload was lost";
}

// A second of a quiet tone as a WAV file: 8 kHz, 8 bits, mono.
std::string ToneWav() {
  const uint32_t samples = 8000;
  std::string wav = "RIFF";
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i) & 0xff); };
  auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav += static_cast<char>(v >> (8 * i) & 0xff); };
  put32(36 + samples);
  wav += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  put32(8000);
  put16(1);
  put16(8);
  wav += "data";
  put32(samples);
  for (uint32_t i = 0; i < samples; ++i) wav += static_cast<char>(128 + ((i / 8) % 2 ? 10 : -10));
  return wav;
}

// Games play sound from the start, with no click first.
TEST_F(BrowserPageTest, SoundPlaysFromTheStartWithoutAClick) {
  m_server.AddPage("/tone.wav", ToneWav(), "audio/wav");
  m_server.AddPage("/sound", "<title>Sound</title><audio id='music' autoplay loop src='/tone.wav'></audio>"
                             "<script>window.context = new AudioContext();"
                             "const o = context.createOscillator(); o.connect(context.destination); o.start();"
                             "</script>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/sound"));
  ASSERT_TRUE(WaitFor(page, "title:Sound"));
  EXPECT_TRUE(RunUntil([&] { return RunScript(page.GetWebView(), "context.state") == "running"; }))
      << RunScript(page.GetWebView(), "context.state");
  EXPECT_TRUE(RunUntil([&] { return RunScript(page.GetWebView(), "String(!music.paused && music.currentTime > 0)") == "true"; }))
      << "paused: " << RunScript(page.GetWebView(), "String(music.paused)");
}

}  // namespace
