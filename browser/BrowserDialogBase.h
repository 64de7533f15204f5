#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BrowserHost.h"
#include "MainLoopSource.h"
#include "ModalDialog.h"
#include "OwnedWidget.h"
#include "PageDownloads.h"
#include "PageNotice.h"
#include "PageNotifications.h"
#include "PageScriptBox.h"
#include "PopupAllowance.h"
#include "ScriptDialogGate.h"
#include "SignalConnection.h"

class CWebContext;

// A window that shows one web page (the home page or a game) in a web view.
// It answers the engine's questions the way the program wants (no context
// menu, the page's alerts in a box over the page alone, new windows
// in the default browser, Ctrl+N and Ctrl+F swallowed, downloads saved only
// where the user chooses, notifications only for sites the user allowed),
// and reports the
// progress of its top-level document and that document's title to the main
// window through m_pMainDlg, from the engine's own load and title
// notifications, which no script can fake, and its script's logins to
// m_pLogin.
//
// A page that cannot be shown (its web process died, or its address could
// not be loaded) shows the program's notice with a button that loads it
// again; the rest of the program goes on.
class CBrowserDialogBase {
 public:
  // mainDlg and login (either may be null: nobody hears) outlive the page.
  CBrowserDialogBase(CWebContext& context, IBrowserHost* mainDlg, ILoginHost* login);
  virtual ~CBrowserDialogBase();
  CBrowserDialogBase(const CBrowserDialogBase&) = delete;
  CBrowserDialogBase& operator=(const CBrowserDialogBase&) = delete;

  // Builds the page's window (template 129) as a child of parentArea, a
  // ChildArea widget, and runs OnInitDialog.
  bool Create(GtkWidget* parentArea);

  // The page's window; null before Create.
  GtkWidget* GetWidget() const { return m_root.get(); }
  WebKitWebView* GetWebView() const { return m_webView; }

  // Starts loading address in the top-level document. An address the
  // program does not show in a page (CWebContext::IsPageAddress) is not
  // loaded: the page shows the load-failure notice.
  void Navigate(const std::string& address);
  // Loads the page again: its document, or, when the address asked for last
  // has no document (its load failed, or the page died before one came),
  // that address.
  void Refresh();
  // Gives the page the keyboard focus, so the next key press reaches it.
  void Focus();
  // Shows the page one zoom step larger (direction > 0) or smaller (< 0),
  // or at its normal size (0); its site keeps that zoom.
  void Zoom(int direction);
  int ZoomLevel() const;

  // Takes the page's document out of its own full screen, if it is in it.
  void ExitFullScreen();
  // Lets the page go as a browser does, so a game can save: out of its
  // own full screen, then its beforeunload handlers (a prompt they ask for
  // is answered "leave": the program's own question stands for it), its
  // pagehide and its unload handlers. closed runs once they have run, or
  // once kCloseBoundMs have passed; then the page may be destroyed. It
  // reports nothing to its host from then on.
  void Close(std::function<void()> closed);
  static constexpr unsigned kCloseBoundMs = 2000;
  bool IsFullScreen() const { return m_fullScreen; }

  // The main window calls this on the page that has just been shown, as
  // the current page changes.
  virtual void OnPageShown() {}

  // What the page's area shows instead of the page, if anything.
  enum class Notice { None, Crashed, LoadFailed };
  Notice ShownNotice() const { return m_notice; }

  // The page's downloads; null before Create.
  const CPageDownloads* Downloads() const { return m_downloads.get(); }

 protected:
  virtual bool OnInitDialog();

 private:
  void Load(const std::string& uri);
  void OnLoadChanged(WebKitLoadEvent event);
  void OnLoadFailed(const std::string& uri, const GError* error);
  void OnTitleChanged();
  void OnProcessTerminated(WebKitWebProcessTerminationReason reason);
  // A top-level load has ended: the tab's text is cleared, then set to the
  // document's title, or to the failure text.
  void EndLoad();
  void ShowNotice(Notice notice, const std::string& headline, const std::string& reason);
  void ShowScriptDialog(WebKitScriptDialog* dialog);
  void AskNotificationPermission(WebKitPermissionRequest* request);
  void StartLoadBound();
  void ContinueClosing();
  void FinishClosing();
  void OnLoadBound();
  static gboolean OnLoadBoundSignal(gpointer self);
  void HideNotice();

  static void OnLoadChangedSignal(WebKitWebView*, WebKitLoadEvent, gpointer);
  static gboolean OnLoadFailedSignal(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
  static void OnTitleNotify(GObject*, GParamSpec*, gpointer);
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static gboolean OnUserMessage(WebKitWebView*, WebKitUserMessage*, gpointer);
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey*, gpointer);
  static gboolean OnKeyRelease(GtkWidget*, GdkEventKey*, gpointer);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton*, gpointer);
  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton*, gpointer);
  // Hands uri, a window the page asked for, to the default browser if a
  // gesture allows it.
  void OpenWindow(const char* uri);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
  static gboolean OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest*, gpointer);
  static gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest*, gpointer);
  static gboolean OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
  static gboolean OnEnterFullScreen(WebKitWebView*, gpointer);
  static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer);
  static gboolean OnLeaveFullScreen(WebKitWebView*, gpointer);
  void SetFullScreen(bool fullScreen);

  CWebContext& m_context;
  IBrowserHost* const m_pMainDlg;  // Not owned.
  ILoginHost* const m_pLogin;      // Not owned.
  COwnedWidget m_root;  // The page's window: an overlay.
  WebKitWebView* m_webView = nullptr;  // Owned by m_root.
  std::unique_ptr<CPageNotice> m_noticeView;  // Its widget is owned by m_root.
  std::unique_ptr<CPageDownloads> m_downloads;  // Its widgets are owned by m_root.
  std::unique_ptr<CPageNotifications> m_notifications;
  Notice m_notice = Notice::None;

  // The top-level document the page was asked for last (by Navigate, a
  // link, a script or a redirect), as loaded, and whether the view shows
  // a document of it.
  struct CAskedFor {
    std::string address;
    bool hasDocument = false;
  };
  CAskedFor m_askedFor;
  // What was asked for before the load in progress, for a load that is
  // stopped or replaced.
  CAskedFor m_askedBefore;
  bool m_loading = false;
  // The document is in its own full screen.
  bool m_fullScreen = false;
  // Ctrl+wheel's smooth scrolling, summed up until it makes a step.
  double m_zoomScroll = 0;
  // Set while the page is let go (Close): what runs once it is.
  std::function<void()> m_closed;
  CMainLoopSource m_closeBound;
  // The load in progress has run for the bound with its document shown:
  // its tab shows the title.
  bool m_spinnerCapped = false;
  // Why the load in progress failed, once it has.
  std::optional<std::string> m_failure;
  // The bound of the load in progress (CWebContext::ResponseBoundMs).
  CMainLoopSource m_loadBound;

  // What the page may open in the default browser.
  CPopupAllowance m_popups;

  std::vector<CSignalConnection> m_connections;
  CScriptDialogGate m_scriptGate;
  // The page's alert, confirm or prompt, over the page: the page's script
  // waits for it, so there is at most one up. Its widgets are owned by
  // m_root.
  std::unique_ptr<CPageScriptBox> m_scriptBox;
  // The question whether the page's site may show notifications, while
  // it is up.
  CModalDialog m_permissionBox;
};
