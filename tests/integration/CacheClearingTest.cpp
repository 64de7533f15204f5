// Clearing the web engine's cache and cookies with real pages, and the busy
// notice in front of it.

#include <gtest/gtest.h>

#include "CacheCleaner.h"
#include "HUDDialog.h"
#include "MainLoop.h"
#include "MainWindowFixture.h"
#include "MessageBoxAnswerer.h"
#include "PageFixture.h"
#include "WebBrowserDlg.h"

namespace {

// Drives CacheCleaner and CHUDDialog against a live engine and the GTK main loop. The clearing
// calls report through callbacks, so their tests start one, turn the loop with RunUntil until the
// callback has set a local variable, and only then check. LoadCachingPage first fills the engine
// with a cached script and a cookie, and FetchRecords asks the engine itself what is left, apart
// from what the cleaner reports. The notice tests pass Show a task that gets a done function, and
// watch when the notice ends. The last test uses the main window's own commands and reads their
// message boxes.
struct CRecords {
  int count = 0;
  uint64_t diskCacheSize = 0;
};

// The records of the given kinds the engine holds now, and their size in
// the disk cache.
CRecords FetchRecords(WebKitWebsiteDataManager* manager, WebKitWebsiteDataTypes types) {
  // Lives on this stack frame while the engine answers, so the wait below must not be dropped: the
  // callback writes through its address.
  struct Result {
    bool done = false;
    CRecords records;
  } result;
  webkit_website_data_manager_fetch(
      manager, types, nullptr,
      [](GObject* source, GAsyncResult* async, gpointer data) {
        auto* out = static_cast<Result*>(data);
        GList* records = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), async, nullptr);
        out->records.count = static_cast<int>(g_list_length(records));
        for (GList* r = records; r; r = r->next) {
          out->records.diskCacheSize +=
              webkit_website_data_get_size(static_cast<WebKitWebsiteData*>(r->data), WEBKIT_WEBSITE_DATA_DISK_CACHE);
        }
        g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
        out->done = true;
      },
      &result);
  RunUntil([&] { return result.done; });
  return result.records;
}

// Counts sites rather than items: the engine groups its data into a record per site, so ten
// cookies from one host are still 1.
int CountRecords(WebKitWebsiteDataManager* manager, WebKitWebsiteDataTypes types) {
  return FetchRecords(manager, types).count;
}

class CacheClearingTest : public CPageFixture {
 protected:
  void LoadCachingPage() {
    const std::map<std::string, std::string> cacheable{{"Cache-Control", "public, max-age=86400"}};
    m_server.AddPage("/page", "<title>Cached</title><script src='/big.js'></script>", "text/html; charset=utf-8",
                     {{"Set-Cookie", "session=keep-me; Max-Age=86400; Path=/"}, {"Cache-Control", "max-age=86400"}});
    m_server.AddPage("/big.js", "var filler = '" + std::string(20000, 'x') + "';", "application/javascript", cacheable);
    CBrowserDialogBase& page = AddPage();
    page.Navigate(m_server.Url("/page"));
    ASSERT_TRUE(WaitFor(page, "title:Cached"));
    // Both the page and its script: the engine writes its cache after the
    // page has loaded, and a write still under way would outlive a
    // clearing.
    ASSERT_TRUE(RunUntil([&] {
      // The script body is 14 + 20000 + 2 = 20016 characters and the page's own is far shorter, so
      // the total passes 20000 only once the script is stored.
      return FetchRecords(m_context->DataManager(), WEBKIT_WEBSITE_DATA_DISK_CACHE).diskCacheSize > 20000;
    })) << "nothing reached the disk cache";
  }
};

TEST_F(CacheClearingTest, TheCacheCommandFreesTheCacheAndKeepsTheCookies) {
  LoadCachingPage();
  // The outer optional says the callback has run, the inner one whether the clearing succeeded:
  // unset is still waiting, holding nullopt is a failure, holding 0 is an empty cache.
  std::optional<std::optional<uint64_t>> freed;
  CacheCleaner::ClearUrlCache(m_context->DataManager(), nullptr, [&](std::optional<uint64_t> total) { freed = total; });
  ASSERT_TRUE(RunUntil([&] { return freed.has_value(); }));
  ASSERT_TRUE(freed->has_value());
  EXPECT_GT(**freed, 0u);
  EXPECT_EQ(CountRecords(m_context->DataManager(), WEBKIT_WEBSITE_DATA_DISK_CACHE), 0);
  EXPECT_EQ(CountRecords(m_context->DataManager(), WEBKIT_WEBSITE_DATA_COOKIES), 1);

  // An empty cache is simply nothing freed.
  freed.reset();
  CacheCleaner::ClearUrlCache(m_context->DataManager(), nullptr, [&](std::optional<uint64_t> total) { freed = total; });
  // Waits for the second answer; without the reset above, the first one would end this wait at
  // once.
  ASSERT_TRUE(RunUntil([&] { return freed.has_value(); }));
  EXPECT_EQ(*freed, std::optional<uint64_t>(0));
}

TEST_F(CacheClearingTest, AClearingTheEngineDoesNotFinishIsAFailureNotNothingFreed) {
  LoadCachingPage();
  CGObjectRef<GCancellable> cancel = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
  // Cancelling before the calls makes the outcome certain: cancelling midway could lose the race
  // against a quick clearing.
  g_cancellable_cancel(cancel.get());
  std::optional<std::optional<uint64_t>> freed;
  CacheCleaner::ClearUrlCache(m_context->DataManager(), cancel.get(), [&](std::optional<uint64_t> total) { freed = total; });
  std::optional<bool> cookiesCleared;
  CacheCleaner::ClearCookies(m_context->DataManager(), cancel.get(), [&](bool ok) { cookiesCleared = ok; });
  ASSERT_TRUE(RunUntil([&] { return freed.has_value() && cookiesCleared.has_value(); }));
  EXPECT_EQ(*freed, std::nullopt);
  EXPECT_FALSE(*cookiesCleared);
  // Nothing was taken.
  EXPECT_GT(CountRecords(m_context->DataManager(), WEBKIT_WEBSITE_DATA_DISK_CACHE), 0);
  EXPECT_EQ(CountRecords(m_context->DataManager(), WEBKIT_WEBSITE_DATA_COOKIES), 1);
}

TEST_F(CacheClearingTest, TheCookieCommandRemovesTheCookies) {
  LoadCachingPage();
  std::optional<bool> cleared;
  CacheCleaner::ClearCookies(m_context->DataManager(), nullptr, [&](bool ok) { cleared = ok; });
  ASSERT_TRUE(RunUntil([&] { return cleared.has_value(); }));
  EXPECT_TRUE(*cleared);
  EXPECT_EQ(CountRecords(m_context->DataManager(), WEBKIT_WEBSITE_DATA_COOKIES), 0);
  // The page's next request carries no cookie.
  m_pages.back()->Refresh();
  ASSERT_TRUE(RunUntil([&] { return m_server.RequestCount("/page") == 2; }));
  EXPECT_EQ(m_server.Requests().back().path == "/page" ? m_server.Requests().back().cookie : std::string(), "");
}

TEST_F(CacheClearingTest, TheNoticeIgnoresEscAndCloseAndEndsWithItsTask) {
  gtk_window_move(GTK_WINDOW(m_window.get()), 100, 80);
  ShowAndFocus();
  bool taskEnded = false;
  bool stillShowing = false;
  bool finished = false;
  int x = -1, y = -1;
  CHUDDialog notice(GTK_WINDOW(m_window.get()));
  notice.Show("清除缓存中...", [&](std::function<void()> done) {
    // Comes 900 ms before the task ends at 1500 ms, so that a notice that gave way to the input
    // would be gone by then.
    g_timeout_add(600, [](gpointer data) {
      // Esc, Enter and the window manager's close, while the task runs.
      GtkWidget* notice = CHUDDialog::Showing();
      if (!notice) return G_SOURCE_REMOVE;
      for (guint key : {GDK_KEY_Escape, GDK_KEY_Return}) {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // gdk_event_free drops a reference on the window, so the event needs its own.
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(notice)));
        event->key.keyval = key;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        gtk_main_do_event(event);
        gdk_event_free(event);
      }
      gtk_window_close(GTK_WINDOW(notice));
      (void)data;
      return G_SOURCE_REMOVE;
    }, nullptr);
    // What the timer needs, packed behind its single data pointer. The pointers reach into the
    // test's frame, which waits for finished; done is a copy, so it outlives the task's own
    // parameter.
    struct Later {
      std::function<void()> done;
      bool* ended;
      bool* showing;
      int* x;
      int* y;
    };
    g_timeout_add(1500, [](gpointer data) {
      auto* later = static_cast<Later*>(data);
      GtkWidget* notice = CHUDDialog::Showing();
      *later->showing = notice && gtk_widget_get_mapped(notice);
      if (notice) gtk_window_get_position(GTK_WINDOW(notice), later->x, later->y);
      *later->ended = true;
      // Called after the readings above, since it may take the notice down and its state and
      // position with it.
      later->done();
      delete later;
      return G_SOURCE_REMOVE;
    }, new Later{done, &taskEnded, &stillShowing, &x, &y});
  }, [&] { finished = true; });
  EXPECT_TRUE(notice.IsUp());
  ASSERT_TRUE(RunUntil([&] { return finished; }));
  EXPECT_TRUE(taskEnded) << "the notice ended before its task";
  EXPECT_TRUE(stillShowing) << "Esc, Enter or close ended the notice";
  EXPECT_EQ(CHUDDialog::Showing(), nullptr);
  // At the top-left corner of the owner's client area.
  EXPECT_EQ(x, 102);
  EXPECT_EQ(y, 82);
}

// Nothing here turns the main loop, so Show itself must have run both the task and the finish
// callback before it returns.
TEST_F(CacheClearingTest, ATaskThatEndsAtOnceShowsNoNotice) {
  bool ran = false;
  bool finished = false;
  CHUDDialog notice(nullptr);
  notice.Show("", [&](std::function<void()> done) {
    ran = true;
    done();
  }, [&] { finished = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(finished);
  EXPECT_EQ(CHUDDialog::Showing(), nullptr);
}

TEST_F(CacheClearingTest, ANoticeThatGoesBeforeItsTaskEndsReportsNothing) {
  std::function<void()> finishTask;
  bool finished = false;
  {
    // The inner scope destroys the notice while finishTask still holds its done function.
    CHUDDialog notice(nullptr);
    notice.Show("清除Cookie中...", [&](std::function<void()> done) { finishTask = done; }, [&] { finished = true; });
    EXPECT_NE(CHUDDialog::Showing(), nullptr);
  }
  EXPECT_EQ(CHUDDialog::Showing(), nullptr);
  finishTask();
  EXPECT_FALSE(finished);
}

class MainWindowClearingTest : public CMainWindowFixture {};

TEST_F(MainWindowClearingTest, TheCommandsReportWhatTheyDid) {
  OpenMainWindow();
  CWebBrowserDlg& dlg = *m_dlg;
  CWebContext& context = *m_context;
  ASSERT_TRUE(RunUntil([&] { return TabText(0) == "Portal"; }));
  // Nothing cacheable was loaded: the cache is empty.
  CMessageBoxAnswerer answerer({GTK_RESPONSE_OK});
  bool emptied = false;
  CacheCleaner::ClearUrlCache(context.DataManager(), nullptr, [&](std::optional<uint64_t>) { emptied = true; });
  ASSERT_TRUE(RunUntil([&] { return emptied; }));
  // Each goes on while the program does: its box comes when it is done.
  dlg.ClearCache();
  // Waiting for a box before giving the next command fixes the order of the boxes, which the
  // checks below pick by index.
  ASSERT_TRUE(RunUntil([&] { return answerer.Boxes().size() == 1; }));
  dlg.ClearCookies();
  ASSERT_TRUE(RunUntil([&] { return answerer.Boxes().size() == 2; }));
  dlg.OpenUrlIfLoggedIn("http://pay.example/");
  ASSERT_TRUE(RunUntil([&] { return answerer.Boxes().size() == 3; }));
  EXPECT_EQ(answerer.Boxes()[0].text, "清除缓存完成！");
  EXPECT_EQ(answerer.Boxes()[1].text, "清除Cookie完成！");
  EXPECT_EQ(answerer.Boxes()[2].text, "还没有登录呢！");
  EXPECT_EQ(answerer.Boxes()[2].type, GTK_MESSAGE_ERROR);
}

}  // namespace
