/*
 * Gives integration tests real WebKit pages in a GTK window and ways to watch, question and answer
 * them. Pages report to one recording host, which keeps the reports in order under the page's
 * address; the waiting helpers poll that record, or a script's result, through RunUntil. Script
 * results arrive by callback from the main loop, so nothing comes back until the loop runs. The
 * box helpers read the live widget tree afresh at each call and hold no state between calls.
 */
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

// Compares whole strings and looks at the entire record, so an event reported before the call
// counts too.
bool CRecordingHost::Saw(const CBrowserDialogBase* page, const std::string& event) const {
  for (const Event& e : m_events) {
    if (e.page == page && e.what == event) return true;
  }
  return false;
}

void CRecordingHost::Forget(const CBrowserDialogBase* page) {
  // The page is only compared as an address, never followed, so events of a page already destroyed
  // can stay in the list. Forwarded calls carry no page and are kept.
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
  // The pages go first, as they were made from the context and sit inside the window; the context
  // goes last.
  m_pages.clear();
  m_window.Reset();
  m_context.reset();
}

CBrowserDialogBase& CPageFixture::AddPage() {
  auto page = std::make_unique<CBrowserDialogBase>(*m_context, &m_host, &m_host);
  // A new page can be given the address of one already closed: what that
  // one reported must not count as this one's.
  m_host.Forget(page.get());
  // Reports made from here on belong to the new page, so the clearing has to come before this
  // call.
  page->Create(m_area);
  ChildArea::Place(m_area, page->GetWidget(), CRect{0, 0, 800, 600});
  gtk_widget_show(page->GetWidget());
  m_pages.push_back(std::move(page));
  // The reference stays good when more pages are added: the vector may move its pointers, but not
  // the pages they own. It ends with TearDown.
  return *m_pages.back();
}

::testing::AssertionResult CPageFixture::WaitFor(const CBrowserDialogBase& page, const std::string& event,
                                                 int timeoutMs) {
  // An event already on record ends the wait at once. To wait for a second report with the same
  // text, call Forget first.
  if (RunUntil([&] { return m_host.Saw(&page, event); }, timeoutMs)) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "no \"" << event << "\" within " << timeoutMs << " ms; saw:";
  for (const std::string& e : m_host.EventsOf(&page)) failure << " [" << e << "]";
  return failure;
}

void CPageFixture::ShowAndFocus() {
  gtk_widget_show(m_window.get());
  gtk_window_present(GTK_WINDOW(m_window.get()));
  // A failed ASSERT leaves only this function; the calling test runs on unless it checks
  // HasFatalFailure itself.
  ASSERT_TRUE(RunUntil([this] { return gtk_window_is_active(GTK_WINDOW(m_window.get())); }))
      << "the test window never got the focus";
}

namespace {

// What a script gave, for as long as either the test or the engine holds it.
using ScriptResult = std::shared_ptr<std::optional<std::string>>;

// Takes over the heap copy of the pointer made by StartScript. That copy keeps the result alive
// even when RunScript has timed out and dropped its own.
void OnScriptFinished(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ScriptResult> out(static_cast<ScriptResult*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) {
    char* text = jsc_value_to_string(value);
    **out = text ? text : "";
    g_free(text);
    g_object_unref(value);
  } else {
    **out = std::string("<exception: ") + error->message + ">";
    g_error_free(error);
  }
}

// The widgets of a page's box that the person sees, in the order they
// are drawn.
void VisibleWidgets(GtkWidget* root, std::vector<GtkWidget*>& out) {
  // Stopping at a hidden widget leaves out everything under it, which matters because a child of a
  // hidden parent can still have its own visible flag set.
  if (!gtk_widget_get_visible(root) || WEBKIT_IS_WEB_VIEW(root)) return;
  out.push_back(root);
  if (!GTK_IS_CONTAINER(root)) return;
  // Unlike gtk_container_foreach, this also visits a container's internal children. The callback
  // is a C function pointer, so the lambda captures nothing and gets the list through data.
  gtk_container_forall(
      GTK_CONTAINER(root), [](GtkWidget* child, gpointer data) {
        VisibleWidgets(child, *static_cast<std::vector<GtkWidget*>*>(data));
      },
      &out);
}

constexpr const char* kStopLabel = "禁止此页面再显示对话框";

// The box's widgets, or nothing when no box is up.
std::vector<GtkWidget*> PageBoxWidgets(GtkWidget* pageWindow) {
  // A box is recognised by its heading's ending alone. What is returned then is every visible
  // widget under the page window, beginning with the window itself, not just the box's part.
  std::vector<GtkWidget*> widgets;
  VisibleWidgets(pageWindow, widgets);
  for (GtkWidget* widget : widgets) {
    if (GTK_IS_LABEL(widget) && g_str_has_suffix(gtk_label_get_text(GTK_LABEL(widget)), " 的网页显示：")) {
      return widgets;
    }
  }
  return {};
}

}  // namespace

ScriptResult StartScript(WebKitWebView* view, const std::string& script) {
  auto result = std::make_shared<std::optional<std::string>>();
  // The callback gets its own heap-allocated share of the result and frees it. It runs from the
  // main loop, so the result is still empty when this function returns.
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, OnScriptFinished,
                                      new ScriptResult(result));
  return result;
}

std::string RunScript(WebKitWebView* view, const std::string& script) {
  const ScriptResult result = StartScript(view, script);
  // A late result still lands in the share held by the callback, where nobody reads it.
  if (!RunUntil([&] { return result->has_value(); })) return "<timeout>";
  return **result;
}

std::optional<CShownPageBox> ShownPageBox(GtkWidget* pageWindow) {
  const std::vector<GtkWidget*> widgets = PageBoxWidgets(pageWindow);
  if (widgets.empty()) return std::nullopt;
  CShownPageBox box;
  for (GtkWidget* widget : widgets) {
    // A check button is also a GtkButton, so it has to be tested first; otherwise the stop option
    // would be listed among the buttons.
    if (GTK_IS_CHECK_BUTTON(widget)) {
      box.offersStop = g_strcmp0(gtk_button_get_label(GTK_BUTTON(widget)), kStopLabel) == 0;
    } else if (GTK_IS_BUTTON(widget)) {
      box.buttons.emplace_back(gtk_button_get_label(GTK_BUTTON(widget)));
    } else if (GTK_IS_ENTRY(widget)) {
      box.entry = gtk_entry_get_text(GTK_ENTRY(widget));
    } else if (GTK_IS_IMAGE(widget)) {
      const char* name = nullptr;
      if (gtk_image_get_storage_type(GTK_IMAGE(widget)) == GTK_IMAGE_ICON_NAME) {
        gtk_image_get_icon_name(GTK_IMAGE(widget), &name, nullptr);
      }
      box.icon = name ? name : "";
    } else if (GTK_IS_LABEL(widget) && !GTK_IS_BUTTON(gtk_widget_get_parent(widget))) {
      // The first label with text becomes the heading and a later one the message; of several
      // later ones the last stays. Labels inside buttons are passed over because they are the
      // buttons' own captions.
      const std::string text = gtk_label_get_text(GTK_LABEL(widget));
      (box.heading.empty() ? box.heading : box.message) = text;
    }
  }
  return box;
}

void AnswerPageBox(GtkWidget* pageWindow, const std::string& button, bool stop, const std::optional<std::string>& typed) {
  const std::vector<GtkWidget*> widgets = PageBoxWidgets(pageWindow);
  ASSERT_FALSE(widgets.empty()) << "no box over the page";
  GtkWidget* clicked = nullptr;
  for (GtkWidget* widget : widgets) {
    if (GTK_IS_CHECK_BUTTON(widget)) {
      if (stop) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), TRUE);
    } else if (GTK_IS_BUTTON(widget) && button == gtk_button_get_label(GTK_BUTTON(widget))) {
      clicked = widget;
    } else if (GTK_IS_ENTRY(widget) && typed) {
      gtk_entry_set_text(GTK_ENTRY(widget), typed->c_str());
    }
  }
  ASSERT_NE(clicked, nullptr) << "the box has no button " << button;
  // Clicked only after the loop, since the click may take the box down while the list still holds
  // plain pointers to its widgets.
  gtk_button_clicked(GTK_BUTTON(clicked));
}

// Searches depth first and counts root itself. Subclasses of type match, and so do hidden widgets.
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
        // gtk_container_forall cannot be stopped early, so once something is found the remaining
        // children are skipped here.
        if (!*s->found) *s->found = FindDescendant(child, s->type);
      },
      &search);
  return found;
}

void XdoTool(const std::vector<std::string>& args) {
  // The array borrows the strings in args, which outlive the call because g_spawn_sync waits for
  // the program to end. The main loop does not run meanwhile, so the window handles the input only
  // when the test next runs it.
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
