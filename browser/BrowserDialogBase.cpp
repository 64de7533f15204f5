#include "BrowserDialogBase.h"

#include <glib.h>

#include "Address.h"
#include "ChildArea.h"
#include "DefaultBrowser.h"
#include "DialogTemplates.h"
#include "LoadFailure.h"
#include "MessageBox.h"
#include "MessageNames.h"
#include "WebContext.h"

namespace {

// The script world the program's own scripts run in.
constexpr const char* kProgramWorld = "orvane";

// The window a page's questions belong to.
GtkWindow* OwnerOf(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  return gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

std::string UriOf(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri ? uri : "";
}

// Who a page's box says asks: the host (and a port other than the
// scheme's) of its address, or the address where it has no host.
std::string SiteName(const std::string& uri) {
  GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return uri;
  std::string site = uri;
  if (const char* host = g_uri_get_host(parsed); host && *host) {
    site = host;
    if (const int port = g_uri_get_port(parsed); port > 0) site += ":" + std::to_string(port);
  }
  g_uri_unref(parsed);
  return site;
}

}  // namespace

CBrowserDialogBase::CBrowserDialogBase(CWebContext& context, IBrowserHost* mainDlg, ILoginHost* login)
    : m_context(context), m_pMainDlg(mainDlg), m_pLogin(login) {}

CBrowserDialogBase::~CBrowserDialogBase() {
  if (m_webView) m_context.SetDownloadHandler(m_webView, {});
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
                                           m_context.Settings(), "website-policies", m_context.WebsitePolicies(),
                                           nullptr));
  gtk_container_add(GTK_CONTAINER(m_root.get()), GTK_WIDGET(m_webView));
  gtk_widget_show(GTK_WIDGET(m_webView));

  auto connect = [this](gpointer instance, const char* signal, GCallback callback) {
    m_connections.emplace_back(instance, signal, callback, this);
  };
  connect(m_webView, "load-changed", G_CALLBACK(OnLoadChangedSignal));
  connect(m_webView, "load-failed", G_CALLBACK(OnLoadFailedSignal));
  connect(m_webView, "notify::title", G_CALLBACK(OnTitleNotify));
  connect(m_webView, "decide-policy", G_CALLBACK(OnDecidePolicy));
  connect(m_webView, "user-message-received", G_CALLBACK(OnUserMessage));
  connect(m_webView, "context-menu", G_CALLBACK(OnContextMenu));
  connect(m_webView, "key-press-event", G_CALLBACK(OnKeyPress));
  connect(m_webView, "key-release-event", G_CALLBACK(OnKeyRelease));
  connect(m_webView, "button-press-event", G_CALLBACK(OnButtonPress));
  connect(m_webView, "button-release-event", G_CALLBACK(OnButtonRelease));
  connect(m_webView, "create", G_CALLBACK(OnCreate));
  connect(m_webView, "script-dialog", G_CALLBACK(OnScriptDialog));
  connect(m_webView, "permission-request", G_CALLBACK(OnPermissionRequest));
  connect(m_webView, "authenticate", G_CALLBACK(OnAuthenticate));
  connect(m_webView, "print", G_CALLBACK(OnPrint));
  connect(m_webView, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated));
  connect(m_webView, "enter-fullscreen", G_CALLBACK(OnEnterFullScreen));
  connect(m_webView, "scroll-event", G_CALLBACK(OnScroll));
  connect(m_webView, "leave-fullscreen", G_CALLBACK(OnLeaveFullScreen));

  m_noticeView = std::make_unique<CPageNotice>(GTK_OVERLAY(m_root.get()), [this] { Refresh(); });
  m_scriptBox = std::make_unique<CPageScriptBox>(GTK_OVERLAY(m_root.get()), GTK_WIDGET(m_webView));
  m_downloads = std::make_unique<CPageDownloads>(GTK_OVERLAY(m_root.get()), m_context.AskSavePath());
  m_context.SetDownloadHandler(m_webView, [this](WebKitDownload* download) { m_downloads->Start(download); });
  m_notifications = std::make_unique<CPageNotifications>(m_webView, m_context.DesktopNotifications(), [this] {
    if (m_pMainDlg && !m_closed) m_pMainDlg->ShowPage(this);
  });
  return true;
}

void CBrowserDialogBase::Navigate(const std::string& address) {
  if (!m_webView) return;
  const std::string uri = Address::WithDefaultScheme(address);
  m_askedFor = {uri, false};
  if (!CWebContext::IsPageAddress(uri)) {
    g_warning("Not loading \"%s\" in a page: not a web address", uri.c_str());
    ShowNotice(Notice::LoadFailed, LoadFailure::kTabText, LoadFailure::kUnsupportedAddress);
    if (m_pMainDlg) {
      m_pMainDlg->ClearPageTabText(this);
      m_pMainDlg->SetPageTitle(this, LoadFailure::kTabText);
    }
    return;
  }
  Load(uri);
}

void CBrowserDialogBase::Refresh() {
  if (!m_webView) return;
  if (m_askedFor.hasDocument) {
    HideNotice();
    m_scriptBox->Dismiss();
    webkit_web_view_reload(m_webView);
    return;
  }
  if (!m_askedFor.address.empty()) Navigate(m_askedFor.address);
}

void CBrowserDialogBase::Focus() {
  if (!m_webView || m_scriptBox->Focus()) return;
  gtk_widget_grab_focus(GTK_WIDGET(m_webView));
}

int CBrowserDialogBase::ZoomLevel() const {
  return m_webView ? static_cast<int>(webkit_web_view_get_zoom_level(m_webView) * 100 + 0.5) : CSiteZoom::kDefault;
}

void CBrowserDialogBase::Zoom(int direction) {
  if (!m_webView) return;
  const int level = CSiteZoom::Step(ZoomLevel(), direction);
  webkit_web_view_set_zoom_level(m_webView, level / 100.0);
  m_context.SiteZoom().Remember(CSiteZoom::SiteOf(UriOf(m_webView)), level);
}

// Ctrl with the wheel zooms the page, a step a notch; without Ctrl the
// wheel is the page's.
gboolean CBrowserDialogBase::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  auto* self = static_cast<CBrowserDialogBase*>(data);
  if ((event->state & gtk_accelerator_get_default_mod_mask()) != GDK_CONTROL_MASK) return FALSE;
  switch (event->direction) {
    case GDK_SCROLL_UP: self->Zoom(1); break;
    case GDK_SCROLL_DOWN: self->Zoom(-1); break;
    case GDK_SCROLL_SMOOTH:
      self->m_zoomScroll += event->delta_y;
      while (self->m_zoomScroll <= -1) {
        self->m_zoomScroll += 1;
        self->Zoom(1);
      }
      while (self->m_zoomScroll >= 1) {
        self->m_zoomScroll -= 1;
        self->Zoom(-1);
      }
      break;
    default: break;
  }
  return TRUE;
}

// In a script world of the program's own, where a page's overrides of the
// document's methods do not reach.
void CBrowserDialogBase::ExitFullScreen() {
  if (!m_webView || !m_fullScreen) return;
  webkit_web_view_evaluate_javascript(m_webView, "document.fullscreenElement && document.exitFullscreen(); 0", -1,
                                      kProgramWorld, nullptr, nullptr, nullptr, nullptr);
}

void CBrowserDialogBase::SetFullScreen(bool fullScreen) {
  if (fullScreen == m_fullScreen) return;
  m_fullScreen = fullScreen;
  if (m_closed) return ContinueClosing();
  if (m_pMainDlg) m_pMainDlg->OnPageFullScreen(this, fullScreen);
}

void CBrowserDialogBase::Close(std::function<void()> closed) {
  m_closed = std::move(closed);
  // The page's script waits for its box: it can go on only once answered.
  if (m_scriptBox) m_scriptBox->Dismiss();
  m_closeBound.Reset(g_timeout_add(kCloseBoundMs, [](gpointer self) {
    auto* page = static_cast<CBrowserDialogBase*>(self);
    page->m_closeBound.Release();
    g_message("A page did not let go within %u ms; it is closed anyway", kCloseBoundMs);
    page->FinishClosing();
    return G_SOURCE_REMOVE;
  }, this));
  m_loadBound.Reset();
  // A page destroyed in its full screen leaves the engine with work for a
  // view that is gone: it leaves it first.
  if (m_fullScreen) return ExitFullScreen();
  ContinueClosing();
}

// A navigation runs what closing the page would, and runs it in the page's
// process for sure: one that is closed may be ended before its handlers
// ran. Its new document's commit means they have.
void CBrowserDialogBase::ContinueClosing() {
  if (!m_webView || m_notice == Notice::Crashed) return FinishClosing();
  webkit_web_view_load_uri(m_webView, "about:blank");
}

void CBrowserDialogBase::FinishClosing() {
  m_closeBound.Reset();
  if (std::function<void()> closed = std::exchange(m_closed, nullptr)) closed();
}

// The engine then gives the window the desktop's full screen itself; a
// page the program does not let is refused.
gboolean CBrowserDialogBase::OnEnterFullScreen(WebKitWebView*, gpointer data) {
  auto* self = static_cast<CBrowserDialogBase*>(data);
  if (!self->m_pMainDlg || !self->m_pMainDlg->OnPageFullScreen(self, true)) return TRUE;
  self->m_fullScreen = true;
  return FALSE;
}

gboolean CBrowserDialogBase::OnLeaveFullScreen(WebKitWebView*, gpointer self) {
  static_cast<CBrowserDialogBase*>(self)->SetFullScreen(false);
  return FALSE;
}

void CBrowserDialogBase::Load(const std::string& uri) {
  HideNotice();
  m_scriptBox->Dismiss();
  webkit_web_view_load_uri(m_webView, uri.c_str());
}

void CBrowserDialogBase::OnLoadChanged(WebKitLoadEvent event) {
  if (m_closed) {
    if (event == WEBKIT_LOAD_COMMITTED) FinishClosing();
    return;
  }
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      m_askedBefore = m_askedFor;
      m_askedFor = {UriOf(m_webView), false};
      m_loading = true;
      m_spinnerCapped = false;
      m_failure.reset();
      HideNotice();
      StartLoadBound();
      if (m_pMainDlg) m_pMainDlg->SetPageLoading(this);
      return;
    case WEBKIT_LOAD_REDIRECTED:
      // An answer: the bound starts again for the server redirected to.
      m_askedFor.address = UriOf(m_webView);
      StartLoadBound();
      return;
    case WEBKIT_LOAD_COMMITTED:
      // The engine refuses some addresses (ports of other services) by
      // showing an empty document in their place.
      if (UriOf(m_webView) == "about:blank" && m_askedFor.address != "about:blank") {
        g_message("The engine refused to load \"%s\"", m_askedFor.address.c_str());
        m_failure = LoadFailure::kRefusedAddress;
        return;
      }
      m_askedFor.hasDocument = true;
      m_scriptGate.NewDocument();
      webkit_web_view_set_zoom_level(m_webView, m_context.SiteZoom().LevelFor(CSiteZoom::SiteOf(UriOf(m_webView))) / 100.0);
      // A new document of the page shown has the keys at once, also after
      // a reload from the notice's button (which took the focus) or in a
      // new web process.
      if (gtk_widget_is_visible(m_root.get())) Focus();
      return;
    case WEBKIT_LOAD_FINISHED:
      m_loadBound.Reset();
      if (!m_loading) return;
      m_loading = false;
      EndLoad();
      return;
  }
}

void CBrowserDialogBase::OnLoadFailed(const std::string& uri, const GError* error) {
  if (m_closed) return;
  // The load the program stopped for want of an answer: its failure is
  // set already.
  if (m_failure == LoadFailure::kNoResponse) return;
  if (!LoadFailure::IsFailure(error)) {
    // Stopped or replaced: the page shows what it showed before. A load
    // that has already been replaced by a newer one changes nothing.
    if (uri == m_askedFor.address) m_askedFor = m_askedBefore;
    return;
  }
  g_message("Cannot load \"%s\": %s", uri.c_str(), error->message);
  m_askedFor = {uri, false};
  m_failure = LoadFailure::Reason(error);
}

void CBrowserDialogBase::EndLoad() {
  if (m_failure) {
    ShowNotice(Notice::LoadFailed, LoadFailure::kTabText, *m_failure);
    if (m_pMainDlg) {
      m_pMainDlg->ClearPageTabText(this);
      m_pMainDlg->SetPageTitle(this, LoadFailure::kTabText);
    }
    return;
  }
  if (!m_pMainDlg) return;
  m_pMainDlg->ClearPageTabText(this);
  // The title often arrives just after the load ends; OnTitleChanged shows
  // it then.
  const char* title = webkit_web_view_get_title(m_webView);
  if (title && *title) m_pMainDlg->SetPageTitle(this, title);
}

void CBrowserDialogBase::StartLoadBound() {
  m_loadBound.Reset(g_timeout_add(m_context.ResponseBoundMs(), OnLoadBoundSignal, this));
}

// The load in progress has run for the bound. Without an answer (no
// document yet) it is stopped and the notice says so; with its document
// shown, the page keeps what it shows, as browsers do, and its tab stops
// reading "加载中...".
void CBrowserDialogBase::OnLoadBound() {
  if (!m_loading) return;
  if (!m_askedFor.hasDocument) {
    g_message("No answer for \"%s\" in %u ms; the load is stopped", m_askedFor.address.c_str(),
              m_context.ResponseBoundMs());
    m_failure = LoadFailure::kNoResponse;
    webkit_web_view_stop_loading(m_webView);
    return;
  }
  m_spinnerCapped = true;
  if (!m_pMainDlg) return;
  m_pMainDlg->ClearPageTabText(this);
  const char* title = webkit_web_view_get_title(m_webView);
  if (title && *title) m_pMainDlg->SetPageTitle(this, title);
}

gboolean CBrowserDialogBase::OnLoadBoundSignal(gpointer self) {
  auto* page = static_cast<CBrowserDialogBase*>(self);
  page->m_loadBound.Release();
  page->OnLoadBound();
  return G_SOURCE_REMOVE;
}

void CBrowserDialogBase::OnTitleChanged() {
  if (m_closed) return;
  // While the page loads its tab reads "加载中...", for as long as the
  // bound; a page behind a notice keeps the text it has.
  if (!m_pMainDlg || (m_loading && !m_spinnerCapped) || m_notice != Notice::None) return;
  const char* title = webkit_web_view_get_title(m_webView);
  m_pMainDlg->SetPageTitle(this, title ? title : "");
}

void CBrowserDialogBase::OnProcessTerminated(WebKitWebProcessTerminationReason reason) {
  g_warning("A page's web process ended (reason %d); showing the reload notice", static_cast<int>(reason));
  // Its full screen and its box went with it; a page let go is gone.
  SetFullScreen(false);
  m_scriptBox->Dismiss();
  if (m_closed) return FinishClosing();
  ShowNotice(Notice::Crashed,
             reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "页面占用的内存过多，已被停止。"
                                                                : "页面已停止运行，无法显示。",
             {});
  // The load it was doing ends with it. So does a first load the engine
  // had not yet reported as started when the process went: the tab would
  // otherwise keep no text at all.
  const bool firstLoad = !m_askedFor.hasDocument && !m_askedFor.address.empty();
  if (!m_loading && !firstLoad) return;
  m_loading = false;
  if (m_pMainDlg) {
    m_pMainDlg->ClearPageTabText(this);
    m_pMainDlg->SetPageTitle(this, LoadFailure::kTabText);
  }
}

void CBrowserDialogBase::ShowNotice(Notice notice, const std::string& headline, const std::string& reason) {
  m_notice = notice;
  m_noticeView->Show(headline, m_askedFor.address, reason);
}

void CBrowserDialogBase::HideNotice() {
  m_notice = Notice::None;
  m_noticeView->Hide();
}

void CBrowserDialogBase::OnLoadChangedSignal(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  static_cast<CBrowserDialogBase*>(self)->OnLoadChanged(event);
}

gboolean CBrowserDialogBase::OnLoadFailedSignal(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                                gpointer self) {
  static_cast<CBrowserDialogBase*>(self)->OnLoadFailed(uri ? uri : "", error);
  return TRUE;  // The page's own notice, never the engine's error page.
}

void CBrowserDialogBase::OnTitleNotify(GObject*, GParamSpec*, gpointer self) {
  static_cast<CBrowserDialogBase*>(self)->OnTitleChanged();
}

gboolean CBrowserDialogBase::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
  // New windows never open inside the program.
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  webkit_policy_decision_ignore(decision);
  static_cast<CBrowserDialogBase*>(self)->OpenWindow(uri);
  return TRUE;
}

// The engine asks only for windows a click or a key press made, but lets a
// handler ask for any number, and the timers it starts too: the page's own
// allowance decides.
void CBrowserDialogBase::OpenWindow(const char* uri) {
  if (!uri || !*uri || g_strcmp0(uri, "about:blank") == 0) return;
  if (!m_popups.TryOpen(g_get_monotonic_time())) {
    g_debug("A page's window for \"%s\" was not opened: no gesture of the person using it allows it", uri);
    return;
  }
  DefaultBrowser::Open(GTK_WIDGET(m_webView), uri);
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
  if (g_strcmp0(name, MessageNames::kGestureHandled) == 0) {
    self->m_popups.OnGestureHandled();
    return TRUE;
  }
  if (g_strcmp0(name, MessageNames::kGestureRefused) == 0) {
    self->m_popups.OnGestureRefused();
    return TRUE;
  }
  GVariant* params = webkit_user_message_get_parameters(message);
  // The script bridge's forwarding methods. Pages never reach the main
  // window when the page has no owner. Each is answered once it has been
  // acted on: the page counts its unanswered calls and refuses more while
  // too many wait. The answer uses only the message, which outlives this
  // page should the call have closed it.
  IBrowserHost* host = self->m_closed ? nullptr : self->m_pMainDlg;
  ILoginHost* login = self->m_closed ? nullptr : self->m_pLogin;
  bool forwarded = true;
  if (g_strcmp0(name, MessageNames::kLogin) == 0 && Is(params, "(msmsms)")) {
    if (login) login->OnUserLogin(MaybeStringAt(params, 0), MaybeStringAt(params, 1), MaybeStringAt(params, 2));
  } else if (g_strcmp0(name, MessageNames::kLogout) == 0) {
    if (login) login->OnUserLogout();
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

gboolean CBrowserDialogBase::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  // Ctrl+N (a new window) and Ctrl+F (find) do nothing in a page. Alt
  // combinations, Enter and Esc go to the page as usual.
  const GdkModifierType mods = GdkModifierType(event->state & gtk_accelerator_get_default_mod_mask());
  const guint key = gdk_keyval_to_lower(event->keyval);
  if (mods == GDK_CONTROL_MASK && (key == GDK_KEY_n || key == GDK_KEY_f)) return TRUE;
  static_cast<CBrowserDialogBase*>(self)->m_popups.OnPress(g_get_monotonic_time());
  return FALSE;
}

gboolean CBrowserDialogBase::OnKeyRelease(GtkWidget*, GdkEventKey*, gpointer self) {
  static_cast<CBrowserDialogBase*>(self)->m_popups.OnRelease(g_get_monotonic_time());
  return FALSE;
}

// Presses the display's server delivered: no script can make them.
gboolean CBrowserDialogBase::OnButtonPress(GtkWidget*, GdkEventButton*, gpointer self) {
  static_cast<CBrowserDialogBase*>(self)->m_popups.OnPress(g_get_monotonic_time());
  return FALSE;
}

gboolean CBrowserDialogBase::OnButtonRelease(GtkWidget*, GdkEventButton*, gpointer self) {
  static_cast<CBrowserDialogBase*>(self)->m_popups.OnRelease(g_get_monotonic_time());
  return FALSE;
}

GtkWidget* CBrowserDialogBase::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // Reached only when a window request slipped past the policy decision.
  static_cast<CBrowserDialogBase*>(self)->OpenWindow(
      webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  return nullptr;
}

gboolean CBrowserDialogBase::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    // The engine's own "leave this page?" question is never shown; the
    // page is left.
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    return TRUE;
  }
  static_cast<CBrowserDialogBase*>(self)->ShowScriptDialog(dialog);
  return TRUE;
}

// The page's alerts, confirmations and prompts come up over the page, which
// waits for the answer; the rest of the program goes on. The engine hears
// the answer when the box goes; a box that goes unanswered (the page left
// or closed) answers as a cancel, as do the boxes of a page the person
// stopped.
void CBrowserDialogBase::ShowScriptDialog(WebKitScriptDialog* dialog) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  // A page let go asks no one.
  if (m_closed || m_scriptGate.Stopped() || m_scriptBox->IsUp()) return;
  webkit_script_dialog_ref(dialog);
  std::shared_ptr<WebKitScriptDialog> held(dialog, [](WebKitScriptDialog* answered) {
    webkit_script_dialog_close(answered);
    webkit_script_dialog_unref(answered);
  });
  const char* message = webkit_script_dialog_get_message(dialog);
  const char* initial = type == WEBKIT_SCRIPT_DIALOG_PROMPT ? webkit_script_dialog_prompt_get_default_text(dialog)
                                                            : nullptr;
  const auto kind = type == WEBKIT_SCRIPT_DIALOG_ALERT     ? CPageScriptBox::Kind::Alert
                    : type == WEBKIT_SCRIPT_DIALOG_CONFIRM ? CPageScriptBox::Kind::Confirm
                                                           : CPageScriptBox::Kind::Prompt;
  m_scriptBox->Show(kind, SiteName(UriOf(m_webView)), message ? message : "", initial ? initial : "",
                    m_scriptGate.OffersStop(CScriptDialogGate::Clock::now()),
                    [this, held, type](const CPageScriptBox::CAnswer& answer) {
                      m_scriptGate.Answered(CScriptDialogGate::Clock::now(), answer.stop);
                      if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
                        webkit_script_dialog_confirm_set_confirmed(held.get(), answer.accepted);
                      } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT && answer.text) {
                        webkit_script_dialog_prompt_set_text(held.get(), answer.text->c_str());
                      }
                    });
}

// Other permissions keep the engine's own answer.
gboolean CBrowserDialogBase::OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer self) {
  if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
  static_cast<CBrowserDialogBase*>(self)->AskNotificationPermission(request);
  return TRUE;
}

// A site may show notifications once the user allowed it, asked once for
// each site. Only trusted documents may ask; the engine does not say which
// frame asks, so the page's top document answers for it.
void CBrowserDialogBase::AskNotificationPermission(WebKitPermissionRequest* request) {
  const std::string uri = UriOf(m_webView);
  const std::optional<std::string> site = CTrustedOrigins::OriginOf(uri);
  if (!site || !m_context.TrustedOrigins().Contains(uri) || m_closed) {
    g_message("Notifications refused to \"%s\": not a trusted page", uri.c_str());
    return webkit_permission_request_deny(request);
  }
  if (const std::optional<bool> allowed = m_context.NotificationPermission().For(*site)) {
    return *allowed ? webkit_permission_request_allow(request) : webkit_permission_request_deny(request);
  }
  // One question at a time; a page asking again meanwhile is refused.
  if (m_permissionBox.IsUp()) return webkit_permission_request_deny(request);
  // A request dropped unanswered (the page went) is refused by the engine.
  const CGObjectRef<WebKitPermissionRequest> held = CGObjectRef<WebKitPermissionRequest>::Retain(request);
  CNotificationPermission& permission = m_context.NotificationPermission();
  m_permissionBox = MessageBox::Ask(
      OwnerOf(GTK_WIDGET(m_webView)), *site + " 想要向您发送通知", MessageBox::Buttons::AllowDeny,
      MessageBox::Icon::Question, [held, site = *site, &permission](MessageBox::Answer answer) {
        if (answer == MessageBox::Answer::Closed) return webkit_permission_request_deny(held.get());
        const bool allowed = answer == MessageBox::Answer::Yes;
        permission.Remember(site, allowed);
        allowed ? webkit_permission_request_allow(held.get()) : webkit_permission_request_deny(held.get());
      });
}

gboolean CBrowserDialogBase::OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) {
  webkit_authentication_request_cancel(request);
  return TRUE;
}

gboolean CBrowserDialogBase::OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer) {
  return TRUE;
}

void CBrowserDialogBase::OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                                gpointer self) {
  static_cast<CBrowserDialogBase*>(self)->OnProcessTerminated(reason);
}
