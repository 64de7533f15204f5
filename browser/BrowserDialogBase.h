#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <vector>

#include "BrowserHost.h"
#include "OwnedWidget.h"
#include "SignalConnection.h"

class CWebContext;

// A window that shows one web page (the home page or a game) in a web view.
// It answers the engine's questions the way the program wants (no context
// menu, no dialogs of the engine's own, new windows in the default browser,
// Ctrl+N and Ctrl+F swallowed), and reports navigation progress and each
// completed document's title to the main window through m_pMainDlg.
//
// If the page's web process dies, the page shows a notice with a button
// that loads it again; the rest of the program goes on.
class CBrowserDialogBase {
 public:
  explicit CBrowserDialogBase(CWebContext& context);
  virtual ~CBrowserDialogBase();
  CBrowserDialogBase(const CBrowserDialogBase&) = delete;
  CBrowserDialogBase& operator=(const CBrowserDialogBase&) = delete;

  // Builds the page's window (template 129) as a child of parentArea, a
  // ChildArea widget, and runs OnInitDialog. Set m_pMainDlg first.
  bool Create(GtkWidget* parentArea);

  // The page's window; null before Create.
  GtkWidget* GetWidget() const { return m_root.get(); }
  WebKitWebView* GetWebView() const { return m_webView; }

  // Starts loading address in the top-level document.
  void Navigate(const std::string& address);
  // Loads the current document again.
  void Refresh();
  // Gives the page the keyboard focus, so the next key press reaches it.
  void Focus();

  // The main window calls these on the page that has just been shown, or
  // just hidden, as the current page changes.
  virtual void OnPageShown() {}
  virtual void OnPageHidden() {}
  // The main window entered or left full screen while this page is shown.
  virtual void OnFullScreenChanged() {}

  bool IsShowingCrashNotice() const;

  // Non-owning; set by the owner before Create and never changed.
  IBrowserHost* m_pMainDlg = nullptr;

 protected:
  virtual bool OnInitDialog();

  // Full path of private.ini in the settings folder.
  const std::string m_strPrivateIniPath;

 private:
  void OnBeforeNavigate(const std::string& url);
  void OnDocumentComplete(const std::optional<std::string>& title);
  void ShowCrashNotice(bool show);

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static gboolean OnUserMessage(WebKitWebView*, WebKitUserMessage*, gpointer);
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey*, gpointer);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
  static gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest*, gpointer);
  static gboolean OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
  static void OnReloadClicked(GtkButton*, gpointer);

  CWebContext& m_context;
  COwnedWidget m_root;  // The page's window: an overlay.
  WebKitWebView* m_webView = nullptr;  // Owned by m_root.
  GtkWidget* m_crashNotice = nullptr;  // Owned by m_root.
  std::vector<CSignalConnection> m_connections;
};
