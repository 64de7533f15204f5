#include "PageFixture.h"

#include "ChildArea.h"
#include "MainLoop.h"

std::vector<std::string> CRecordingHost::EventsOf(const CBrowserDialogBase* page) const {
  std::vector<std::string> events;
  for (const Event& e : m_events) {
    if (e.page == page) events.push_back(e.what);
  }
  return events;
}

bool CRecordingHost::Saw(const CBrowserDialogBase* page, const std::string& event) const {
  for (const Event& e : m_events) {
    if (e.page == page && e.what == event) return true;
  }
  return false;
}

void CRecordingHost::Forget(const CBrowserDialogBase* page) {
  std::erase_if(m_events, [page](const Event& e) { return e.page == page; });
}

void CPageFixture::SetUp() {
  m_context = std::make_unique<CWebContext>(CTrustedOrigins({m_server.Origin()}), ORVANE_TEST_WEBEXT_DIR);
  m_window = COwnedWidget(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_default_size(GTK_WINDOW(m_window.get()), 800, 600);
  m_area = ChildArea::New();
  gtk_container_add(GTK_CONTAINER(m_window.get()), m_area);
  gtk_widget_show(m_area);
}

void CPageFixture::TearDown() {
  m_pages.clear();
  m_window.Reset();
  m_context.reset();
}

CBrowserDialogBase& CPageFixture::AddPage() {
  auto page = std::make_unique<CBrowserDialogBase>(*m_context, &m_host, &m_host);
  // A new page can be given the address of one already closed: what that
  // one reported must not count as this one's.
  m_host.Forget(page.get());
  page->Create(m_area);
  ChildArea::Place(m_area, page->GetWidget(), CRect{0, 0, 800, 600});
  gtk_widget_show(page->GetWidget());
  m_pages.push_back(std::move(page));
  return *m_pages.back();
}

::testing::AssertionResult CPageFixture::WaitFor(const CBrowserDialogBase& page, const std::string& event,
                                                 int timeoutMs) {
  if (RunUntil([&] { return m_host.Saw(&page, event); }, timeoutMs)) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "no \"" << event << "\" within " << timeoutMs << " ms; saw:";
  for (const std::string& e : m_host.EventsOf(&page)) failure << " [" << e << "]";
  return failure;
}

void CPageFixture::ShowAndFocus() {
  gtk_widget_show(m_window.get());
  gtk_window_present(GTK_WINDOW(m_window.get()));
  ASSERT_TRUE(RunUntil([this] { return gtk_window_is_active(GTK_WINDOW(m_window.get())); }))
      << "the test window never got the focus";
}

namespace {

struct ScriptResult {
  bool done = false;
  std::string value;
};

void OnScriptFinished(GObject* view, GAsyncResult* result, gpointer data) {
  auto* out = static_cast<ScriptResult*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) {
    char* text = jsc_value_to_string(value);
    out->value = text ? text : "";
    g_free(text);
    g_object_unref(value);
  } else {
    out->value = std::string("<exception: ") + error->message + ">";
    g_error_free(error);
  }
  out->done = true;
}

}  // namespace

std::string RunScript(WebKitWebView* view, const std::string& script) {
  ScriptResult result;
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, OnScriptFinished, &result);
  if (!RunUntil([&] { return result.done; })) return "<timeout>";
  return result.value;
}

GtkWidget* FindDescendant(GtkWidget* root, GType type) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(root, type)) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GtkWidget* found = nullptr;
  struct Search {
    GType type;
    GtkWidget** found;
  } search{type, &found};
  gtk_container_forall(
      GTK_CONTAINER(root),
      [](GtkWidget* child, gpointer data) {
        auto* s = static_cast<Search*>(data);
        if (!*s->found) *s->found = FindDescendant(child, s->type);
      },
      &search);
  return found;
}

void XdoTool(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>("xdotool")};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int status = 0;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &status,
                    &error)) {
    ADD_FAILURE() << "xdotool: " << error->message;
    g_error_free(error);
  }
}
