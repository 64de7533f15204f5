#include "BrowserDialogBase.h"

#include <glib.h>

#include "Address.h"
#include "AppFolders.h"
#include "ChildArea.h"
#include "DefaultBrowser.h"
#include "DialogTemplates.h"
#include "GLibPtr.h"
#include "MessageNames.h"
#include "WebContext.h"

namespace {

// Navigations to "javascript..." addresses run script in the page and load
// nothing, so they do not count as loading.
bool StartsWithJavascript(const std::string& url) {
  return url.size() >= 10 && g_ascii_strncasecmp(url.c_str(), "javascript", 10) == 0;
}

}  // namespace

CBrowserDialogBase::CBrowserDialogBase(CWebContext& context)
    : m_strPrivateIniPath(AppFolders::PrivateIniPath()), m_context(context) {}

CBrowserDialogBase::~CBrowserDialogBase() {
  m_connections.clear();
}

bool CBrowserDialogBase::Create(GtkWidget* parentArea) {
  const CDialogTemplate& tmpl = DialogTemplates::Get(DialogTemplates::kBrowserPage);
  m_root = COwnedWidget(gtk_overlay_new());
  ChildArea::Place(parentArea, m_root.get(), CRect{0, 0, tmpl.width, tmpl.height});
  return OnInitDialog();
}

bool CBrowserDialogBase::OnInitDialog() {
  m_webView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context.Get(), "settings",
                                           m_context.Settings(), nullptr));
  gtk_container_add(GTK_CONTAINER(m_root.get()), GTK_WIDGET(m_webView));
  gtk_widget_show(GTK_WIDGET(m_webView));

  auto connect = [this](gpointer instance, const char* signal, GCallback callback) {
    m_connections.emplace_back(instance, signal, callback, this);
  };
  connect(m_webView, "decide-policy", G_CALLBACK(OnDecidePolicy));
  connect(m_webView, "user-message-received", G_CALLBACK(OnUserMessage));
  connect(m_webView, "context-menu", G_CALLBACK(OnContextMenu));
  connect(m_webView, "key-press-event", G_CALLBACK(OnKeyPress));
  connect(m_webView, "create", G_CALLBACK(OnCreate));
  connect(m_webView, "script-dialog", G_CALLBACK(OnScriptDialog));
  connect(m_webView, "authenticate", G_CALLBACK(OnAuthenticate));
  connect(m_webView, "print", G_CALLBACK(OnPrint));
  connect(m_webView, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated));

  // The notice shown over a page whose web process has died.
  m_crashNotice = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_halign(m_crashNotice, GTK_ALIGN_FILL);
  gtk_widget_set_valign(m_crashNotice, GTK_ALIGN_FILL);
  GtkStyleContext* style = gtk_widget_get_style_context(m_crashNotice);
  gtk_style_context_add_class(style, "background");
  GtkWidget* inner = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_halign(inner, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(inner, GTK_ALIGN_CENTER);
  gtk_widget_set_vexpand(inner, TRUE);
  GtkWidget* label = gtk_label_new("页面已停止运行，无法显示。");
  GtkWidget* button = gtk_button_new_with_label("重新加载");
  gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
  connect(button, "clicked", G_CALLBACK(OnReloadClicked));
  gtk_box_pack_start(GTK_BOX(inner), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(inner), button, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(m_crashNotice), inner, TRUE, TRUE, 0);
  gtk_widget_show_all(m_crashNotice);
  gtk_widget_set_no_show_all(m_crashNotice, TRUE);
  gtk_widget_hide(m_crashNotice);
  gtk_overlay_add_overlay(GTK_OVERLAY(m_root.get()), m_crashNotice);
  return true;
}

void CBrowserDialogBase::Navigate(const std::string& address) {
  if (!m_webView) return;
  ShowCrashNotice(false);
  webkit_web_view_load_uri(m_webView, Address::WithDefaultScheme(address).c_str());
}

void CBrowserDialogBase::Refresh() {
  if (!m_webView) return;
  ShowCrashNotice(false);
  webkit_web_view_reload(m_webView);
}

void CBrowserDialogBase::Focus() {
  if (m_webView) gtk_widget_grab_focus(GTK_WIDGET(m_webView));
}

bool CBrowserDialogBase::IsShowingCrashNotice() const {
  return m_crashNotice && gtk_widget_get_visible(m_crashNotice);
}

void CBrowserDialogBase::ShowCrashNotice(bool show) {
  if (m_crashNotice) gtk_widget_set_visible(m_crashNotice, show);
}

void CBrowserDialogBase::OnBeforeNavigate(const std::string& url) {
  if (!m_pMainDlg || StartsWithJavascript(url)) return;
  m_pMainDlg->SetPageLoading(this);
}

void CBrowserDialogBase::OnDocumentComplete(const std::optional<std::string>& title) {
  if (!m_pMainDlg) return;
  m_pMainDlg->ClearPageTabText(this);
  if (title) m_pMainDlg->SetPageTitle(this, *title);
}

gboolean CBrowserDialogBase::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<CBrowserDialogBase*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string url = uri ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // New windows never open inside the program.
    webkit_policy_decision_ignore(decision);
    if (!url.empty() && url != "about:blank") DefaultBrowser::Open(url);
    return TRUE;
  }
  // Every navigation, of the top-level document or of a frame.
  self->OnBeforeNavigate(url);
  return FALSE;
}

namespace {

std::optional<std::string> MaybeStringAt(GVariant* tuple, gsize index) {
  GVariant* maybe = g_variant_get_child_value(tuple, index);
  GVariant* inner = g_variant_get_maybe(maybe);
  std::optional<std::string> result;
  if (inner) result = g_variant_get_string(inner, nullptr);
  if (inner) g_variant_unref(inner);
  g_variant_unref(maybe);
  return result;
}

bool Is(GVariant* params, const char* type) { return params && g_variant_is_of_type(params, G_VARIANT_TYPE(type)); }

}  // namespace

gboolean CBrowserDialogBase::OnUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  auto* self = static_cast<CBrowserDialogBase*>(data);
  const char* name = webkit_user_message_get_name(message);
  GVariant* params = webkit_user_message_get_parameters(message);
  if (g_strcmp0(name, MessageNames::kDocumentCompleted) == 0) {
    std::optional<std::string> title;
    if (Is(params, "(s)")) {
      const char* text = nullptr;
      g_variant_get(params, "(&s)", &text);
      title = text;
    }
    self->OnDocumentComplete(title);
    return TRUE;
  }
  // The script bridge's forwarding methods. Pages never reach the main
  // window when the page has no owner. Each is answered once it has been
  // acted on: the page counts its unanswered calls and refuses more while
  // too many wait. The answer uses only the message, which outlives this
  // page should the call have closed it.
  IBrowserHost* host = self->m_pMainDlg;
  bool forwarded = true;
  if (g_strcmp0(name, MessageNames::kLogin) == 0 && Is(params, "(msmsms)")) {
    if (host) host->OnUserLogin(MaybeStringAt(params, 0), MaybeStringAt(params, 1), MaybeStringAt(params, 2));
  } else if (g_strcmp0(name, MessageNames::kLogout) == 0) {
    if (host) host->OnUserLogout();
  } else if (g_strcmp0(name, MessageNames::kOpenGame) == 0 && Is(params, "(ms)")) {
    if (host) host->OpenGame(MaybeStringAt(params, 0).value_or(std::string()));
  } else {
    forwarded = false;
  }
  if (forwarded) {
    webkit_user_message_send_reply(message, webkit_user_message_new(name, nullptr));
    return TRUE;
  }
  g_warning("Unknown message \"%s\" from a web process", name);
  return FALSE;
}

gboolean CBrowserDialogBase::OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                           gpointer) {
  return TRUE;  // No context menu at all.
}

gboolean CBrowserDialogBase::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
  // Ctrl+N (a new window) and Ctrl+F (find) do nothing in a page. Alt
  // combinations, Enter and Esc go to the page as usual.
  const GdkModifierType mods = GdkModifierType(event->state & gtk_accelerator_get_default_mod_mask());
  if (mods != GDK_CONTROL_MASK) return FALSE;
  const guint key = gdk_keyval_to_lower(event->keyval);
  return key == GDK_KEY_n || key == GDK_KEY_f;
}

GtkWidget* CBrowserDialogBase::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  // Reached only when a window request slipped past the policy decision.
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && *uri && g_strcmp0(uri, "about:blank") != 0) DefaultBrowser::Open(uri);
  return nullptr;
}

gboolean CBrowserDialogBase::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  // The engine's own "leave this page?" question is never shown; the page
  // is left. Alerts, confirmations and prompts are the page's own and show.
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
  webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  return TRUE;
}

gboolean CBrowserDialogBase::OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) {
  webkit_authentication_request_cancel(request);
  return TRUE;
}

gboolean CBrowserDialogBase::OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer) {
  return TRUE;
}

void CBrowserDialogBase::OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                                gpointer data) {
  g_warning("A page's web process ended (reason %d); showing the reload notice", static_cast<int>(reason));
  static_cast<CBrowserDialogBase*>(data)->ShowCrashNotice(true);
}

void CBrowserDialogBase::OnReloadClicked(GtkButton*, gpointer data) {
  static_cast<CBrowserDialogBase*>(data)->Refresh();
}
