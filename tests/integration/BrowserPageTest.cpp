#include <algorithm>

#include "MainLoop.h"
#include "PageFixture.h"
#include "TestEnvironment.h"

namespace {

using Events = std::vector<std::string>;

int Count(const Events& events, const std::string& what) {
  return static_cast<int>(std::count(events.begin(), events.end(), what));
}

// Whether the events hold `first` directly followed by `second`.
bool HasPair(const Events& events, const std::string& first, const std::string& second) {
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    if (events[i] == first && events[i + 1] == second) return true;
  }
  return false;
}

class BrowserPageTest : public CPageFixture {};

TEST_F(BrowserPageTest, ReportsLoadingThenClearsAndSetsTheTitle) {
  m_server.AddPage("/hello", "<title>Hello 你好</title><p>hi</p>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/hello"));
  ASSERT_TRUE(WaitFor(page, "title:Hello 你好"));
  EXPECT_EQ(m_host.EventsOf(&page), (Events{"loading", "clear", "title:Hello 你好"}));
}

TEST_F(BrowserPageTest, AnAddressWithoutSchemeIsLoadedOverHttp) {
  m_server.AddPage("/plain", "<title>Plain</title>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/plain").substr(std::string("http://").size()));
  ASSERT_TRUE(WaitFor(page, "title:Plain"));
  EXPECT_EQ(m_server.RequestCount("/plain"), 1);
}

TEST_F(BrowserPageTest, EveryFrameCompletionClearsTheTextAndShowsThatFramesTitle) {
  m_server.AddPage("/outer",
                   "<title>Outer</title><iframe src='/inner'></iframe><iframe src='/untitled'></iframe>");
  m_server.AddPage("/inner", "<title>Inner</title><p>inner</p>");
  m_server.AddPage("/untitled", "<p>no title here</p>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/outer"));
  ASSERT_TRUE(WaitFor(page, "title:Outer"));
  RunFor(300);

  const Events events = m_host.EventsOf(&page);
  // One navigation for the page and one for each frame.
  EXPECT_EQ(Count(events, "loading"), 3);
  EXPECT_TRUE(HasPair(events, "clear", "title:Inner"));
  EXPECT_TRUE(HasPair(events, "clear", "title:"));
  // The top-level document completes last, so its title stays.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "clear");
  EXPECT_EQ(events.back(), "title:Outer");
}

TEST_F(BrowserPageTest, JavascriptNavigationsInAnyCaseAreNotLoading) {
  m_server.AddPage("/links",
                   "<title>Links</title>"
                   "<a id='a' href='JavaScript:void(0)'>a</a>"
                   "<a id='b' href='javascript:void(document.body.dataset.clicked = 1)'>b</a>"
                   "<iframe id='f' src='about:blank'></iframe>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/links"));
  ASSERT_TRUE(WaitFor(page, "title:Links"));
  RunFor(200);
  m_host.Forget();

  RunScript(page.GetWebView(),
            "document.getElementById('a').click(); document.getElementById('b').click();"
            "document.getElementById('f').src = 'JAVASCRIPT:1'; 0");
  ASSERT_TRUE(RunUntil([&] { return RunScript(page.GetWebView(), "document.body.dataset.clicked") == "1"; }));
  RunFor(300);
  EXPECT_EQ(Count(m_host.EventsOf(&page), "loading"), 0);

  // Any other navigation, of a frame too, is loading.
  RunScript(page.GetWebView(), "document.getElementById('f').src = 'about:blank#again'; 0");
  EXPECT_TRUE(WaitFor(page, "loading"));
}

gboolean CountEmission(GSignalInvocationHint*, guint, const GValue*, gpointer count) {
  ++*static_cast<int*>(count);
  return TRUE;
}

bool AnyMenuShown() {
  bool shown = false;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    GtkWidget* window = GTK_WIDGET(l->data);
    if (gtk_widget_get_visible(window) && FindDescendant(window, GTK_TYPE_MENU)) shown = true;
  }
  g_list_free(toplevels);
  return shown;
}

TEST_F(BrowserPageTest, RightClickShowsNoContextMenu) {
  m_server.AddPage("/menu", "<title>Menu</title><body style='height:100vh'><p>right-click me</p>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/menu"));
  ASSERT_TRUE(WaitFor(page, "title:Menu"));
  ShowAndFocus();

  int asked = 0;
  const guint signal = g_signal_lookup("context-menu", WEBKIT_TYPE_WEB_VIEW);
  const gulong hook = g_signal_add_emission_hook(signal, 0, CountEmission, &asked, nullptr);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(m_window.get()), &x, &y);
  XdoTool({"mousemove", std::to_string(x + 200), std::to_string(y + 200), "click", "3"});
  const bool engineAsked = RunUntil([&] { return asked > 0; });
  g_signal_remove_emission_hook(signal, hook);

  ASSERT_TRUE(engineAsked) << "the right-click never reached the page";
  RunFor(300);
  EXPECT_FALSE(AnyMenuShown());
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
  const guint windowsBefore = g_list_length(gtk_window_list_toplevels());

  XdoTool({"key", "--clearmodifiers", "ctrl+n", "ctrl+f", "Return", "Escape", "ctrl+b", "z"});
  ASSERT_TRUE(RunUntil([&] { return RunScript(page.GetWebView(), "keys.join(',')").find('z') != std::string::npos; }));

  EXPECT_EQ(RunScript(page.GetWebView(), "keys.join(',')"), "Enter,Escape,C-b,z");
  // Nothing closed, nothing opened.
  EXPECT_TRUE(gtk_widget_get_visible(page.GetWidget()));
  EXPECT_EQ(g_list_length(gtk_window_list_toplevels()), windowsBefore);
}

TEST_F(BrowserPageTest, NewWindowsOpenInTheDefaultBrowserNotInTheProgram) {
  m_server.AddPage("/opener", "<title>Opener</title><a id='blank' target='_blank' href='/new1'>new</a>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/opener"));
  ASSERT_TRUE(WaitFor(page, "title:Opener"));
  const guint windowsBefore = g_list_length(gtk_window_list_toplevels());

  RunScript(page.GetWebView(),
            "document.getElementById('blank').click();"
            "window.open('file:///etc/passwd');"
            "window.open('" + m_server.Url("/new2") + "'); 0");
  ASSERT_TRUE(RunUntil([] {
    const std::string opened = TestEnvironment::OpenedUris();
    return opened.find("/new1") != std::string::npos && opened.find("/new2") != std::string::npos;
  })) << TestEnvironment::OpenedUris();
  RunFor(300);

  EXPECT_EQ(TestEnvironment::OpenedUris(), m_server.Url("/new1") + "\n" + m_server.Url("/new2") + "\n");
  EXPECT_EQ(g_list_length(gtk_window_list_toplevels()), windowsBefore);
  EXPECT_EQ(m_server.RequestCount("/new1"), 0);
  EXPECT_EQ(m_server.RequestCount("/new2"), 0);
}

TEST_F(BrowserPageTest, PagesCannotSaveFiles) {
  m_server.AddPage("/file", "secret contents", "application/octet-stream",
                   {{"Content-Disposition", "attachment; filename=planted.sh"}});
  m_server.AddPage("/page", "<title>Page</title><a id='d' href='/file' download>get</a>");
  CBrowserDialogBase& page = AddPage();
  page.Navigate(m_server.Url("/page"));
  ASSERT_TRUE(WaitFor(page, "title:Page"));
  RunScript(page.GetWebView(), "document.getElementById('d').click(); 0");
  page.Navigate(m_server.Url("/file"));
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/file") >= 1; }));
  RunFor(1000);
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  for (const std::string& folder : {std::string(downloads ? downloads : ""), TestEnvironment::Home() + "/Downloads",
                                    TestEnvironment::Home()}) {
    EXPECT_FALSE(g_file_test((folder + "/planted.sh").c_str(), G_FILE_TEST_EXISTS)) << folder;
  }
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
  EXPECT_FALSE(victim.IsShowingCrashNotice());

  webkit_web_view_terminate_web_process(victim.GetWebView());
  ASSERT_TRUE(RunUntil([&] { return victim.IsShowingCrashNotice(); }));
  EXPECT_FALSE(other.IsShowingCrashNotice());

  // The other page goes on working.
  m_host.Forget();
  other.Refresh();
  EXPECT_TRUE(WaitFor(other, "title:B"));

  GtkWidget* reload = FindDescendant(victim.GetWidget(), GTK_TYPE_BUTTON);
  ASSERT_NE(reload, nullptr);
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(reload)), "重新加载");
  gtk_button_clicked(GTK_BUTTON(reload));
  EXPECT_FALSE(victim.IsShowingCrashNotice());
  EXPECT_TRUE(WaitFor(victim, "title:A"));
  EXPECT_EQ(m_host.EventsOf(&victim), (Events{"loading", "clear", "title:A"}));
}

}  // namespace
