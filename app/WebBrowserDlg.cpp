#include "WebBrowserDlg.h"

#include "AboutDialog.h"
#include "AppFolders.h"
#include "AvatarDownload.h"
#include "BrowserDialogBase.h"
#include "ChildArea.h"
#include "DefaultBrowser.h"
#include "DialogTemplates.h"
#include "DisplayServer.h"
#include "MainWindowLayout.h"
#include "MessageBox.h"
#include "PrivateIni.h"
#include "Resources.h"
#include "Screen.h"
#include "ToolbarDialog.h"
#include "WebContext.h"
#include "WindowPlacement.h"

namespace {

// The tray menu's commands.
enum : int { kTrayClose = 32795, kTrayRestore = 32798, kTrayMaximise = 32799 };

// An undecorated toplevel with a taskbar entry.
GtkWidget* NewMainWindow(GdkPixbuf* icon) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_NORMAL);
  if (icon) gtk_window_set_icon(GTK_WINDOW(window), icon);
  return window;
}

// The client area: the window less its frame's border.
GtkWidget* NewClientArea(GtkWidget* window) {
  GtkWidget* client = ChildArea::New();
  gtk_container_add(GTK_CONTAINER(window), client);
  gtk_widget_show(client);
  return client;
}

}  // namespace

CWebBrowserDlg::CWebBrowserDlg(GtkApplication* app, CWebContext& webContext, CStartOptions options)
    : m_app(app),
      m_webContext(webContext),
      m_options(std::move(options)),
      m_hIcon(Resources::AppIcon()),
      m_window(NewMainWindow(m_hIcon.get())),
      m_client(NewClientArea(m_window.get())),
      m_frame(GetWindow(), [this] { return m_windowState.IsMaximised(); }),
      m_placement(GetWindow()),
      m_windowState(m_placement, [this] { OnWindowStateChanged(); }),
      m_session(m_profile, AppFolders::SettingsFolder(), m_captionBar),
      m_clearing(GetWindow(), webContext.DataManager()),
      m_tabs(webContext, m_session, GetWindow(),
             CGameTabs::CDelegates{
                 [this] {
                   return std::make_unique<CToolbarDialog>(m_options.topUpUrl, m_options.serviceUrl, m_soundOutput,
                                                           *this);
                 },
                 [this] { m_captionBar.OnTabsChanged(); },
                 [this](bool fullScreen) {
                   if (fullScreen) return m_windowState.EnterPageFullScreen();
                   m_windowState.LeavePageFullScreen();
                   return true;
                 },
                 [this] { Present(); }}),
      m_captionBar(m_options.officialSite, *this, m_tabs),
      m_bottomBar(m_options.officialSite, [this] { HideOrMinimise(); }) {}

CWebBrowserDlg::~CWebBrowserDlg() { EndDialog(); }

bool CWebBrowserDlg::OnInitDialog() {
  GtkWindow* window = GetWindow();
  if (m_app) gtk_application_add_window(m_app, window);
  m_connections.emplace_back(window, "delete-event", G_CALLBACK(OnDeleteEvent), this);
  m_connections.emplace_back(window, "key-press-event", G_CALLBACK(OnKeyPress), this);
  m_connections.emplace_back(window, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  m_connections.emplace_back(window, "window-state-event", G_CALLBACK(OnWindowStateEvent), this);
  // A box never comes up over a page in its full screen.
  CModalDialog::SetOpeningHandler(window, [this] { m_windowState.LeavePageFullScreen(); });

  ResetPrivateSettings();
  CAvatarDownload::RemoveLeftovers(AppFolders::SettingsFolder());

  // The fixed first size, centred on the primary screen, and kept inside
  // the work area where it does not fit there.
  const CRect screen = Screen::PrimaryGeometry();
  const CRect workArea = Screen::PrimaryWorkArea();
  const CRect first = MainWindowLayout::InitialRect(screen, workArea);
  gtk_window_set_default_size(window, first.width, first.height);
  // Marked as the user's own choice, so the window manager neither pulls the
  // window elsewhere nor shrinks it. It can be made no smaller than its
  // first size (or the work area) and no larger than the screen.
  WindowPlacement::SetSizeLimits(window, MainWindowLayout::MinimumSize(workArea), CPoint{screen.width, screen.height});
  WindowPlacement::Set(window, first);

  constexpr int border = CMainWindowFrame::kBorder;
  const CRect client{0, 0, first.width - 2 * border, first.height - 2 * border};
  const MainWindowLayout::CAreas areas = MainWindowLayout::Compute(client, false);

  // The home page starts loading first, so that the engine starts its
  // processes while the bars are built and drawn.
  m_tabs.OpenHome(m_options.homeUrl, m_client, areas.pages);
  m_captionBar.Create(DialogTemplates::Get(DialogTemplates::kCaptionBar), m_client);
  ChildArea::Place(m_client, m_captionBar.GetWidget(), areas.captionBar);
  gtk_widget_show(m_captionBar.GetWidget());
  m_bottomBar.Create(DialogTemplates::Get(DialogTemplates::kBottomBar), m_client);
  ChildArea::Place(m_client, m_bottomBar.GetWidget(), areas.bottomBar);
  gtk_widget_show(m_bottomBar.GetWidget());

  const std::string productName = Resources::LoadString(Resources::kIdProductName);
  m_trayIcon = std::make_unique<CTrayIcon>(
      m_hIcon.get(), productName,
      std::vector<CTrayIcon::CMenuEntry>{{kTrayClose, "关闭"}, {kTrayRestore, "恢复"}, {kTrayMaximise, "最大化"}},
      [this] { OnTrayDoubleClick(); }, [this](int id) { OnTrayCommand(id); });
  gtk_window_set_title(window, productName.c_str());
  m_hotKey = std::make_unique<CHotKey>("<Alt>q", "隐藏游戏", [this] {
    m_windowState.IsHidden() ? m_windowState.Show() : HideOrMinimise();
  });
  ChildArea::SetSizeHandler(m_client, [this](int, int) { LayoutChildren(); });
  gtk_widget_show(GTK_WIDGET(window));
  m_tabs.FocusCurrent();
  return true;
}

void CWebBrowserDlg::ResetPrivateSettings() {
  GBytes* builtIn = Resources::Lookup(Resources::kDefaultPrivateIni);
  PrivateIni::ResetFromDefault(AppFolders::PrivateIniPath(), builtIn);
  if (builtIn) g_bytes_unref(builtIn);
}

bool CWebBrowserDlg::BarsShown() const {
  return !m_windowState.IsFullScreen() && !m_windowState.InDesktopFullScreen();
}

void CWebBrowserDlg::LayoutChildren() {
  const CRect client{0, 0, gtk_widget_get_allocated_width(m_client), gtk_widget_get_allocated_height(m_client)};
  const MainWindowLayout::CAreas areas = MainWindowLayout::Compute(client, !BarsShown());
  m_tabs.PlacePages(areas.pages);
  if (!BarsShown()) return;
  if (m_captionBar.GetWidget()) ChildArea::Place(m_client, m_captionBar.GetWidget(), areas.captionBar);
  if (m_bottomBar.GetWidget()) ChildArea::Place(m_client, m_bottomBar.GetWidget(), areas.bottomBar);
}

// Either full screen hides the bars; a page's own hides the frame's border
// and the toolbars too, and a page left out of it leaves it. The caption
// bar's maximise button and the current game's full-screen button show
// the state.
void CWebBrowserDlg::OnWindowStateChanged() {
  // The page keeps the whole screen until the window is out of it: the
  // engine must see the page at its full size as it leaves.
  const bool pageFullScreen = m_windowState.InDesktopFullScreen();
  if (!m_windowState.IsPageFullScreen() && pageFullScreen) LeaveDesktopFullScreen();
  m_frame.SetBorderShown(!pageFullScreen);
  m_tabs.SetToolbarsShown(!pageFullScreen);
  m_captionBar.SetRestoreLook(m_windowState.ShowsRestoreLook());
  for (GtkWidget* bar : {m_captionBar.GetWidget(), m_bottomBar.GetWidget()}) {
    if (bar) gtk_widget_set_visible(bar, BarsShown());
  }
  LayoutChildren();
  m_tabs.RefreshCurrentToolbar();
}

// The page left in its full screen takes the window out of the desktop's,
// as the engine does when a page leaves it by itself; the engine must do
// it, or it waits for a change it has missed and may find the page gone.
// A page that does not answer is left there: the window leaves it all the
// same.
void CWebBrowserDlg::LeaveDesktopFullScreen() {
  m_tabs.ExitPageFullScreen();
  m_desktopFullScreenBound.Reset(g_timeout_add(kDesktopFullScreenBoundMs, [](gpointer data) {
    auto* self = static_cast<CWebBrowserDlg*>(data);
    self->m_desktopFullScreenBound.Release();
    if (!self->m_windowState.InDesktopFullScreen()) return G_SOURCE_REMOVE;
    GdkWindow* window = gtk_widget_get_window(self->m_window.get());
    self->m_tabs.ForgetPageFullScreen();
    if (window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_FULLSCREEN)) {
      self->m_placement.SetFullScreen(false);
    } else {
      self->m_windowState.OnDesktopFullScreenLeft();
    }
    return G_SOURCE_REMOVE;
  }, this));
}

// Out of the desktop's full screen (the engine took it out, or the
// window manager did): a page's full screen ends with it.
gboolean CWebBrowserDlg::OnWindowStateEvent(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* self = static_cast<CWebBrowserDlg*>(data);
  const bool left = (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) &&
                    !(event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN);
  if (left) self->m_windowState.OnDesktopFullScreenLeft();
  return FALSE;
}

// A hidden window needs a way back: a tray icon that a host shows, or the
// boss key. Where the program knows of neither (a desktop without a tray
// and without global shortcuts), it minimises instead, so the window stays
// in the dock or the task switcher.
void CWebBrowserDlg::HideOrMinimise() {
  const bool wayBack = (m_trayIcon && m_trayIcon->Shown()) || (m_hotKey && m_hotKey->Registered());
  if (wayBack) return m_windowState.Hide();
  g_message("No tray and no global shortcut to bring a hidden window back: minimising instead");
  m_windowState.Minimise();
}

// A click of the tray's icon brings a hidden window back where it was, as
// every tray program's does; a shown one leaves full screen and comes back
// from minimised.
void CWebBrowserDlg::OnTrayDoubleClick() {
  if (m_windowState.IsHidden()) {
    m_windowState.Show();
    return;
  }
  m_windowState.LeaveFullScreenAndRestore();
}

void CWebBrowserDlg::OnTrayCommand(int id) {
  switch (id) {
    case kTrayClose:
      EndDialog();
      return;
    // Shown first, so the window manager places the window that is mapped.
    case kTrayRestore:
      m_windowState.Show();
      m_windowState.LeaveFullScreenAndRestore();
      return;
    case kTrayMaximise:
      m_windowState.Show();
      m_windowState.Maximise();
      return;
    default:
      return;
  }
}

void CWebBrowserDlg::Present() {
  if (m_bEnded) return;
  m_windowState.Show();
  // On Wayland a program may not raise or restore its own window without
  // a token from the desktop, which a second start does not bring: the
  // window is mapped anew instead, and every compositor shows that.
  if (!DisplayServer::IsX11() && !gtk_window_is_active(GetWindow())) {
    gtk_widget_hide(m_window.get());
    gtk_widget_show(m_window.get());
  }
  gtk_window_present(GetWindow());
}

void CWebBrowserDlg::OpenUrlIfLoggedIn(const std::string& address) {
  if (!m_session.IsLoggedIn()) {
    MessageBox::Inform(GetWindow(), "还没有登录呢！", MessageBox::Icon::Error);
    return;
  }
  DefaultBrowser::Open(GTK_WIDGET(GetWindow()), address);
}

void CWebBrowserDlg::OnAboutChosen() { CAboutDialog::Show(GetWindow()); }

// Keys the program answers before the page, wherever the focus is: F11
// for full screen, F5 to load the page shown again, Ctrl with plus, minus
// or 0 to zoom it, Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+1 to 5 to switch tabs,
// Ctrl+W to close the game shown. Everything else reaches the page.
gboolean CWebBrowserDlg::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<CWebBrowserDlg*>(data);
  const auto mods = GdkModifierType(event->state & gtk_accelerator_get_default_mod_mask());
  const guint key = gdk_keyval_to_lower(event->keyval);
  if (mods == 0 && key == GDK_KEY_F11) {
    self->ToggleFullScreen();
    return TRUE;
  }
  if (mods == 0 && key == GDK_KEY_F5) {
    self->ReloadCurrentPage();
    return TRUE;
  }
  if (!(mods & GDK_CONTROL_MASK) || (mods & ~(GDK_CONTROL_MASK | GDK_SHIFT_MASK))) return FALSE;
  CBrowserDialogBase* page = self->m_tabs.CurrentPage();
  switch (key) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      if (page) page->Zoom(1);
      return TRUE;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      if (page) page->Zoom(-1);
      return TRUE;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      if (page) page->Zoom(0);
      return TRUE;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
      self->m_tabs.SelectNext((mods & GDK_SHIFT_MASK) || key == GDK_KEY_ISO_Left_Tab ? -1 : 1);
      return TRUE;
    case GDK_KEY_1:
    case GDK_KEY_2:
    case GDK_KEY_3:
    case GDK_KEY_4:
    case GDK_KEY_5:
      self->m_tabs.SelectIndex(static_cast<int>(key - GDK_KEY_1));
      return TRUE;
    case GDK_KEY_w:
      self->m_tabs.AskToCloseCurrent();
      return TRUE;
    default:
      return FALSE;
  }
}

// The window has the keyboard again (a menu or a dialog closed): the keys
// go to the current page, wherever GTK left the focus.
gboolean CWebBrowserDlg::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
  static_cast<CWebBrowserDlg*>(self)->m_tabs.FocusCurrent();
  return FALSE;
}

void CWebBrowserDlg::EndDialog() {
  if (m_bEnded) return;
  m_bEnded = true;
  // A message box, the about box or the busy notice may be waiting for an
  // answer: the program ends all the same.
  CModalDialog::DestroyAllOver(GetWindow());
  m_hotKey.reset();
  ChildArea::SetSizeHandler(m_client, nullptr);
  gtk_widget_hide(m_window.get());
  // The pages may save as they go, for a short while; with the window gone
  // from the application then, its main loop returns.
  m_tabs.CloseAll([this] {
    if (m_app) gtk_application_remove_window(m_app, GetWindow());
  });
}

gboolean CWebBrowserDlg::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<CWebBrowserDlg*>(self)->EndDialog();
  return TRUE;
}
