#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <thread>
#include <string>
#include <variant>
#include <vector>

#include "BottomBar.h"
#include "BrowserHost.h"
#include "CaptionBar.h"
#include "GObjectRef.h"
#include "GamePageContainer.h"
#include "HomePage.h"
#include "MainWindowCommands.h"
#include "OwnedWidget.h"
#include "HotKey.h"
#include "ProfileStore.h"
#include "SoundOutput.h"
#include "StartOptions.h"
#include "TrayIcon.h"

class CWebContext;

// The program's one top-level window: undecorated, with a taskbar entry. It
// owns the caption bar, the bottom bar and one page window per tab (the home
// page first, then one container per open game), lays them out, and keeps
// the three per-tab sequences in step with the caption bar's tabs.
class CWebBrowserDlg : public IBrowserHost, public IMainWindowCommands {
 public:
  // app may be null (a window that belongs to no application, as in tests).
  CWebBrowserDlg(GtkApplication* app, CWebContext& webContext, CStartOptions options);
  ~CWebBrowserDlg();
  CWebBrowserDlg(const CWebBrowserDlg&) = delete;
  CWebBrowserDlg& operator=(const CWebBrowserDlg&) = delete;

  // Builds and shows the window and its children.
  bool OnInitDialog();

  // Places the bars and every page window for the current client area.
  void LayoutChildren();
  void ToggleFullScreen() override;
  // Enters or leaves full screen (the toolbar's button, F11) ...
  void SetFullScreen(bool fullScreen);
  // ... or only leaves it, restoring the window (the tray).
  void LeaveFullScreenAndRestore();
  int IsFullScreen() const override { return m_bFullScreen; }
  void HideMainWindow() override;
  // Shows a hidden window again where it was.
  void ShowMainWindow();
  // The boss key: hides a shown window, shows a hidden one.
  void ToggleHidden();
  // The tray icon's left double-click and its menu's commands.
  void OnTrayDoubleClick();
  void OnTrayCommand(int id);
  void CloseMainWindow() override;
  void RefreshPages() override;
  int NcHitTest(CPoint screen) override;
  void NcLButtonDown(int hitCode, CPoint screen, int button, uint32_t time) override;
  void CloseGame(const std::string& key) override;
  void ClearCache() override;
  void ClearCookies() override;
  void ShowAboutBox() override;
  void OpenUrlIfLoggedIn(const std::string& address) override;
  // Hides the bars in full screen and shows them otherwise.
  void UpdateBars();

  // Brings the window forward, showing it if it was hidden: what starting
  // the program a second time does.
  void Present();

  // Ends the window's run. Afterwards the application has no window left.
  void EndDialog();
  bool HasEnded() const { return m_bEnded; }

  GtkWindow* GetWindow() const { return GTK_WINDOW(m_window.get()); }
  CCaptionBar& CaptionBar() { return m_captionBar; }
  CBottomBar& BottomBar() { return m_bottomBar; }
  CTrayIcon* TrayIcon() const { return m_trayIcon.get(); }
  const std::vector<CBrowserDialogBase*>& Pages() const { return m_pages; }
  const std::vector<std::string>& GameKeys() const { return m_gameKeys; }
  GtkWidget* PageWindow(size_t index) const;

  // IBrowserHost
  void SetPageLoading(CBrowserDialogBase* page) override;
  void ClearPageTabText(CBrowserDialogBase* page) override;
  void SetPageTitle(CBrowserDialogBase* page, const std::string& title) override;
  void OnUserLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
                   const std::optional<std::string>& avatarUrl) override;
  void OnUserLogout() override;
  // Switches to the page of key, or opens a game for it (at most five
  // pages, the home page included).
  void OpenGame(const std::string& key) override;
  // The logged-in user; none when nobody is.
  const std::optional<std::string>& UserId() const { return m_userId; }

  // A finished avatar download: the picture at tempPath (none when it
  // failed) for the login that started it.
  struct CAvatarJob {
    std::string userId;
    std::string avatarUrl;
    std::string cachePath;
    unsigned login = 0;
    std::optional<std::string> tempPath;
  };
  void OnAvatarDownloaded(CAvatarJob job);
  // Whether a download is in flight.
  bool AvatarDownloadRunning() const { return m_avatarDownloads > 0; }

 private:
  using PageWindowPtr = std::variant<std::unique_ptr<CHomePage>, std::unique_ptr<CGamePageContainer>>;

  static constexpr int kMaxPages = 5;
  enum : int { kTrayClose = 32795, kTrayRestore = 32798, kTrayMaximise = 32799 };
  static constexpr int kBorder = 2;

  int FindPage(const CBrowserDialogBase* page) const;
  int FindKey(const std::string& key) const;
  void ShowPage(int index);
  void HidePage(int index);
  CBrowserDialogBase* CurrentPage() const;
  // The current page's chrome follows a change of full screen.
  void OnFullScreenChanged();
  void HideOtherWindows();
  void ShowOtherWindows();
  void PaintBorder(cairo_t* cr);
  void ShowTitle(const std::string& text, int widthLimit);
  static gboolean OnDrawFrame(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnFramePress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnFrameMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnFocusIn(GtkWidget*, GdkEventFocus* event, gpointer self);
  CRect ClientRect() const;
  void ResetPrivateSettings();
  void OnDestroy();
  static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);

  GtkApplication* const m_app;  // Not owned.
  CWebContext& m_webContext;
  const CStartOptions m_options;

  int m_bFullScreen = 0;
  int m_bMaximisedBeforeFullScreen = 0;
  bool m_bEnded = false;
  bool m_limitBoxUp = false;

  // Declared first, so destroyed last, after every child.
  COwnedWidget m_window;
  GtkWidget* m_client = nullptr;  // Owned by m_window.

  CSoundOutput m_soundOutput;  // The toolbars' (in m_pageWindows): outlives them.
  std::vector<CBrowserDialogBase*> m_pages;  // Not owned.
  std::vector<PageWindowPtr> m_pageWindows;
  CCaptionBar m_captionBar;
  CBottomBar m_bottomBar;
  std::vector<std::string> m_gameKeys;
  std::optional<std::string> m_userId;
  std::unique_ptr<CTrayIcon> m_trayIcon;
  std::unique_ptr<CHotKey> m_hotKey;
  CRect m_hiddenRect;  // Where the window shows again: where it was hidden, or placed since.
  // The program's other windows that the boss key hid with the main window.
  std::vector<CGObjectRef<GtkWidget>> m_hiddenWindows;
  CProfileStore m_profile{CProfileStore::DefaultPath()};
  unsigned m_login = 0;          // Counts logins; a download applies only for the latest.
  int m_avatarDownloads = 0;     // Downloads in flight.
  // Cancelled, and its threads joined, when the window goes.
  CGObjectRef<GCancellable> m_downloadCancel = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
  std::vector<std::thread> m_downloadThreads;
  // Clearings of the web data still running end with the window.
  CGObjectRef<GCancellable> m_clearCancel = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
  // Downloads that end after the window is gone find it null.
  std::shared_ptr<CWebBrowserDlg*> m_alive = std::make_shared<CWebBrowserDlg*>(this);
  CGObjectRef<GdkPixbuf> m_hIcon;
  std::vector<CSignalConnection> m_connections;
};
