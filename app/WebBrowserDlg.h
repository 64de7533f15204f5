#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BottomBar.h"
#include "BrowserHost.h"
#include "CaptionBar.h"
#include "GObjectRef.h"
#include "HotKey.h"
#include "MainWindowFrame.h"
#include "OwnedWidget.h"
#include "ProfileStore.h"
#include "SoundOutput.h"
#include "StartOptions.h"
#include "TabStripModel.h"
#include "ToolbarDelegate.h"
#include "TrayIcon.h"
#include "UserAvatar.h"

class CWebContext;

// The program's one top-level window: undecorated, with a taskbar entry. It
// wires the parts together: its frame, the caption bar over the open pages'
// model, the bottom bar, one page window per tab (the home page first, then
// one container per open game), the tray icon, the boss key, full screen
// and the user's login.
class CWebBrowserDlg : public IBrowserHost,
                       public ICaptionBarDelegate,
                       public ITabStripController,
                       public IToolbarDelegate {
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
  int IsFullScreen() const override { return m_bFullScreen; }
  // Enters or leaves full screen (the toolbar's button, F11) ...
  void SetFullScreen(bool fullScreen);
  // ... or only leaves it, restoring the window (the tray).
  void LeaveFullScreenAndRestore();
  // Hides the whole window, its taskbar entry and its dialogs included.
  void HideMainWindow();
  // Shows a hidden window again where it was.
  void ShowMainWindow();
  // The boss key: hides a shown window, shows a hidden one.
  void ToggleHidden();
  // The tray icon's left double-click and its menu's commands.
  void OnTrayDoubleClick();
  void OnTrayCommand(int id);
  // Loads every page again, the home page first.
  void RefreshPages();
  // Closes the game of key.
  void CloseGame(const std::string& key);
  void ClearCache() override;
  void ClearCookies() override;
  void ShowAboutBox();
  void OpenUrlIfLoggedIn(const std::string& address) override;
  // The toolbar's reload and F5: the current page loads again.
  void ReloadCurrentPage() override;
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
  const CTabStripModel& OpenPages() const { return m_tabs; }
  GtkWidget* PageWindow(int index) const;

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
  // Whether the avatar is being downloaded or decoded.
  bool AvatarBusy() const { return m_avatar && m_avatar->Busy(); }

  // ICaptionBarDelegate
  void OnCloseClicked() override { EndDialog(); }
  void OnRefreshChosen() override { RefreshPages(); }
  void OnAboutChosen() override { ShowAboutBox(); }
  int HitTestFrame(CPoint screen) override;
  void BeginFrameDrag(int hitCode, CPoint screen, int button, uint32_t time) override;

  // ITabStripController
  std::vector<CTab> Tabs() const override;
  int CurrentTab() const override { return m_tabs.GetCurrentTab(); }
  void OnTabClicked(int index) override;
  void OnTabCloseClicked(int index) override;

 private:
  enum : int { kTrayClose = 32795, kTrayRestore = 32798, kTrayMaximise = 32799 };

  void ShowPage(int index);
  void HidePage(int index);
  CBrowserDialogBase* CurrentPage() const;
  // The current game's toolbar follows a change of full screen.
  void OnFullScreenChanged();
  void HideOtherWindows();
  void ShowOtherWindows();
  CRect ClientRect() const;
  void ResetPrivateSettings();
  void OnDestroy();
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnFocusIn(GtkWidget*, GdkEventFocus* event, gpointer self);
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
  std::unique_ptr<CMainWindowFrame> m_frame;
  GtkWidget* m_client = nullptr;  // Owned by m_window.

  CSoundOutput m_soundOutput;  // The toolbars' (in m_tabs): outlives them.
  // The pages' windows go before the bars.
  CCaptionBar m_captionBar;
  CBottomBar m_bottomBar;
  CTabStripModel m_tabs;
  std::optional<std::string> m_userId;
  std::unique_ptr<CTrayIcon> m_trayIcon;
  std::unique_ptr<CHotKey> m_hotKey;
  CRect m_hiddenRect;  // Where the window shows again: where it was hidden, or placed since.
  // The program's other windows that the boss key hid with the main window.
  std::vector<CGObjectRef<GtkWidget>> m_hiddenWindows;
  CProfileStore m_profile{CProfileStore::DefaultPath()};
  std::unique_ptr<CUserAvatar> m_avatar;
  // Clearings of the web data still running end with the window.
  CGObjectRef<GCancellable> m_clearCancel = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
  CGObjectRef<GdkPixbuf> m_hIcon;
  std::vector<CSignalConnection> m_connections;
};
