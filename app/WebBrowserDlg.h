#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "BottomBar.h"
#include "CaptionBar.h"
#include "GObjectRef.h"
#include "GameTabs.h"
#include "GtkWindowPlacement.h"
#include "HotKey.h"
#include "MainLoopSource.h"
#include "MainWindowFrame.h"
#include "OwnedWidget.h"
#include "ProfileStore.h"
#include "SignalConnection.h"
#include "SoundOutput.h"
#include "StartOptions.h"
#include "ToolbarDelegate.h"
#include "TrayIcon.h"
#include "UserSession.h"
#include "WebDataClearing.h"
#include "WindowState.h"

class CWebContext;

// The program's one top-level window: undecorated, with a taskbar entry.
// It builds its parts and wires them together: its frame and its state,
// the caption bar over the open pages, the bottom bar, the user's login,
// the tray icon and the boss key. It lays the bars and the pages out, and
// answers the bars' requests by handing each to the part it belongs to.
class CWebBrowserDlg : public ICaptionBarDelegate, public IToolbarDelegate {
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

  // The tray icon's left double-click (its activation, for a status
  // notifier item) and its menu's commands.
  void OnTrayDoubleClick();
  void OnTrayCommand(int id);
  // Brings the window forward, showing it if it was hidden: what starting
  // the program a second time does.
  void Present();

  // Ends the window's run: boxes still up go unanswered. Afterwards the
  // application has no window left.
  void EndDialog();
  bool HasEnded() const { return m_bEnded; }

  GtkWindow* GetWindow() const { return GTK_WINDOW(m_window.get()); }
  CCaptionBar& CaptionBar() { return m_captionBar; }
  CBottomBar& BottomBar() { return m_bottomBar; }
  CTrayIcon* TrayIcon() const { return m_trayIcon.get(); }
  CGameTabs& Tabs() { return m_tabs; }
  CWindowState& WindowState() { return m_windowState; }
  CUserSession& Session() { return m_session; }

  // IToolbarDelegate
  void ToggleFullScreen() override { m_windowState.ToggleFullScreen(); }
  bool IsFullScreen() const override { return m_windowState.IsFullScreen(); }
  void ReloadCurrentPage() override { m_tabs.ReloadCurrent(); }
  void ClearCache() override { m_clearing.ClearCache(); }
  void ClearCookies() override { m_clearing.ClearCookies(); }
  void OpenUrlIfLoggedIn(const std::string& address) override;

  // ICaptionBarDelegate
  void OnCloseClicked() override { EndDialog(); }
  void OnRefreshChosen() override { m_tabs.ReloadAll(); }
  void OnAboutChosen() override;
  void OnMinimiseClicked() override { m_windowState.Minimise(); }
  void OnMaximiseToggled() override { m_windowState.ToggleMaximised(); }
  FrameHitTest::HitCode HitTestFrame(CPoint screen) override { return m_frame.HitTest(screen); }
  void BeginFrameDrag(FrameHitTest::HitCode hitCode, CPoint screen, int button, uint32_t time) override {
    m_frame.BeginDrag(hitCode, screen, button, time);
  }

 private:
  // The window's state changed: the views show it.
  void OnWindowStateChanged();
  // The bottom bar's "隐藏游戏(ALT+Q)" and the boss key.
  void HideOrMinimise();
  // Whether the caption bar and the bottom bar are shown.
  bool BarsShown() const;
  void LeaveDesktopFullScreen();
  static constexpr unsigned kDesktopFullScreenBoundMs = 1500;
  static gboolean OnWindowStateEvent(GtkWidget*, GdkEventWindowState* event, gpointer self);
  void ResetPrivateSettings();
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnFocusIn(GtkWidget*, GdkEventFocus* event, gpointer self);
  static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);

  GtkApplication* const m_app;  // Not owned.
  CWebContext& m_webContext;
  const CStartOptions m_options;
  const CGObjectRef<GdkPixbuf> m_hIcon;

  // Parts are built in this order and go in the reverse one: the window
  // last, after everything that stands in it; the pages before the login,
  // the sound and the clearing they report to.
  COwnedWidget m_window;
  GtkWidget* const m_client;  // Owned by m_window.
  CMainWindowFrame m_frame;
  CGtkWindowPlacement m_placement;
  CWindowState m_windowState;
  CSoundOutput m_soundOutput;
  CProfileStore m_profile{CProfileStore::DefaultPath()};
  CUserSession m_session;  // Shows the login in m_captionBar.
  CWebDataClearing m_clearing;
  CGameTabs m_tabs;
  CCaptionBar m_captionBar;
  CBottomBar m_bottomBar;
  std::unique_ptr<CTrayIcon> m_trayIcon;
  std::unique_ptr<CHotKey> m_hotKey;
  std::vector<CSignalConnection> m_connections;
  CMainLoopSource m_desktopFullScreenBound;
  bool m_bEnded = false;
};
