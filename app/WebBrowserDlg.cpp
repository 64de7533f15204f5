#include "WebBrowserDlg.h"

#include <climits>
#include <functional>

#include "AboutDialog.h"
#include "AppFolders.h"
#include "AvatarDownload.h"
#include "CacheCleaner.h"
#include "ChildArea.h"
#include "DefaultBrowser.h"
#include "DialogTemplates.h"
#include "FrameHitTest.h"
#include "GLibPtr.h"
#include "HUDDialog.h"
#include "MainWindowLayout.h"
#include "MessageBox.h"
#include "ModalLoop.h"
#include "PrivateIni.h"
#include "Resources.h"
#include "Screen.h"
#include "ToolbarDialog.h"
#include "WebContext.h"
#include "WindowPlacement.h"

namespace {

constexpr int kTitleWidthLimit = 300;
constexpr const char* kCloseQuestion = "您是否确定退出当前页吗？";

GtkWidget* WidgetOf(const CTabStripModel::PageWindow& window) {
  return std::visit([](const auto& owned) { return owned ? owned->GetWidget() : nullptr; }, window);
}

// The caption bar's placements of the real window. One made while the window
// is hidden (the tray's restore) is where the window shows again.
class CReportingPlacement : public CGtkWindowPlacement {
 public:
  CReportingPlacement(GtkWidget* widget, std::function<void(const CRect&)> onPlaced)
      : CGtkWindowPlacement(widget), m_onPlaced(std::move(onPlaced)) {}
  void SetRect(const CRect& rect) override {
    CGtkWindowPlacement::SetRect(rect);
    m_onPlaced(rect);
  }

 private:
  std::function<void(const CRect&)> m_onPlaced;
};

// Whether window is one of the main window's dialogs (or theirs).
bool IsOwnedBy(GtkWindow* window, GtkWindow* owner) {
  for (GtkWindow* up = gtk_window_get_transient_for(window); up; up = gtk_window_get_transient_for(up)) {
    if (up == owner) return true;
  }
  return false;
}

}  // namespace

CWebBrowserDlg::CWebBrowserDlg(GtkApplication* app, CWebContext& webContext, CStartOptions options)
    : m_app(app),
      m_webContext(webContext),
      m_options(std::move(options)),
      m_captionBar(m_options.officialSite, *this, *this),
      m_bottomBar(m_options.officialSite, [this] { HideMainWindow(); }),
      m_hIcon(Resources::AppIcon()) {}

CWebBrowserDlg::~CWebBrowserDlg() {
  g_cancellable_cancel(m_clearCancel.get());
  m_avatar.reset();
  if (!m_bEnded) EndDialog();
  // Page windows first, then the tray icon, the keys, the bars (members)
  // and the window itself.
  m_tabs.SetObserver(nullptr);
  while (m_tabs.Count() > 0) m_tabs.RemoveTab(m_tabs.At(m_tabs.Count() - 1).key);
  m_trayIcon.reset();
}

GtkWidget* CWebBrowserDlg::PageWindow(int index) const {
  if (index < 0 || index >= m_tabs.Count()) return nullptr;
  return WidgetOf(m_tabs.At(index).window);
}

bool CWebBrowserDlg::OnInitDialog() {
  m_window = COwnedWidget(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWindow* window = GetWindow();
  if (m_app) gtk_application_add_window(m_app, window);
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_NORMAL);
  if (m_hIcon) gtk_window_set_icon(window, m_hIcon.get());
  m_frame = std::make_unique<CMainWindowFrame>(window, [this] { return m_captionBar.IsMaximised() != 0; });
  m_connections.emplace_back(window, "delete-event", G_CALLBACK(OnDeleteEvent), this);
  m_connections.emplace_back(window, "key-press-event", G_CALLBACK(OnKeyPress), this);
  m_connections.emplace_back(window, "focus-in-event", G_CALLBACK(OnFocusIn), this);

  ResetPrivateSettings();
  const std::string settingsFolder = AppFolders::SettingsFolder();
  CAvatarDownload::RemoveLeftovers(settingsFolder);

  // The fixed first size, centred on the primary screen, and kept inside
  // the work area where it does not fit there.
  const CRect screen = Screen::PrimaryGeometry();
  const CRect workArea = Screen::PrimaryWorkArea();
  const CRect first = MainWindowLayout::InitialRect(screen, workArea);
  gtk_window_set_default_size(window, first.width, first.height);
  gtk_window_move(window, first.x, first.y);
  // Marked as the user's own choice, so the window manager neither pulls the
  // window elsewhere nor shrinks it. It can be made no smaller than its
  // first size (or the work area) and no larger than the screen.
  WindowPlacement::SetSizeLimits(window, MainWindowLayout::MinimumSize(workArea), CPoint{screen.width, screen.height});

  // The client area: the window less its frame's border.
  m_client = ChildArea::New();
  gtk_container_add(GTK_CONTAINER(window), m_client);
  gtk_widget_show(m_client);
  constexpr int border = CMainWindowFrame::kBorder;
  const CRect client{0, 0, first.width - 2 * border, first.height - 2 * border};
  const MainWindowLayout::CAreas areas = MainWindowLayout::Compute(client, false);

  // The home page starts loading first, so that the engine starts its
  // processes while the bars are built and drawn.
  auto home = std::make_unique<CHomePage>(m_webContext, m_options.homeUrl);
  CHomePage* homePage = home.get();
  homePage->m_pMainDlg = this;
  m_tabs.AddTab({}, false, std::move(home), homePage);
  homePage->Create(m_client);
  ChildArea::Place(m_client, homePage->GetWidget(), areas.pages);
  gtk_widget_show(homePage->GetWidget());

  m_captionBar.Create(DialogTemplates::Get(DialogTemplates::kCaptionBar), m_client);
  m_captionBar.SetPlacement(std::make_unique<CReportingPlacement>(m_captionBar.GetWidget(), [this](const CRect& rect) {
    if (!gtk_widget_get_visible(m_window.get())) m_hiddenRect = rect;
  }));
  ChildArea::Place(m_client, m_captionBar.GetWidget(), areas.captionBar);
  gtk_widget_show(m_captionBar.GetWidget());

  m_bottomBar.Create(DialogTemplates::Get(DialogTemplates::kBottomBar), m_client);
  ChildArea::Place(m_client, m_bottomBar.GetWidget(), areas.bottomBar);
  gtk_widget_show(m_bottomBar.GetWidget());

  m_tabs.SetObserver([this] { m_captionBar.OnTabsChanged(); });
  m_captionBar.OnTabsChanged();

  // Nobody is logged in yet: the caption bar starts with that picture.
  m_avatar = std::make_unique<CUserAvatar>(
      m_profile, settingsFolder,
      CUserAvatar::CShow{[this](int resourceId) { m_captionBar.SetAvatar(resourceId); },
                         [this](const AvatarPicture::CDecoded& picture) {
                           m_captionBar.SetAvatar(CSkinImage::FromPixbufs(picture.normal.get(), picture.doubleSize.get()));
                         }});

  const std::string productName = Resources::LoadString(Resources::kIdProductName);
  m_trayIcon = std::make_unique<CTrayIcon>(
      m_hIcon.get(), productName,
      std::vector<CTrayIcon::CMenuEntry>{{kTrayClose, "关闭"}, {kTrayRestore, "恢复"}, {kTrayMaximise, "最大化"}},
      [this] { OnTrayDoubleClick(); }, [this](int id) { OnTrayCommand(id); });
  gtk_window_set_title(window, productName.c_str());
  m_hotKey = std::make_unique<CHotKey>("<Alt>q", [this] { ToggleHidden(); });
  ChildArea::SetSizeHandler(m_client, [this](int, int) { LayoutChildren(); });
  gtk_widget_show(GTK_WIDGET(window));
  homePage->Focus();
  return true;
}

void CWebBrowserDlg::ResetPrivateSettings() {
  const std::string path = AppFolders::PrivateIniPath();
  GBytes* builtIn = Resources::Lookup(Resources::kDefaultPrivateIni);
  PrivateIni::ResetFromDefault(path, builtIn);
  if (builtIn) g_bytes_unref(builtIn);
}

CRect CWebBrowserDlg::ClientRect() const {
  return CRect{0, 0, gtk_widget_get_allocated_width(m_client), gtk_widget_get_allocated_height(m_client)};
}

void CWebBrowserDlg::LayoutChildren() {
  if (!m_client) return;
  const MainWindowLayout::CAreas areas = MainWindowLayout::Compute(ClientRect(), m_bFullScreen != 0);
  for (int i = 0; i < m_tabs.Count(); ++i) {
    if (GtkWidget* page = PageWindow(i)) ChildArea::Place(m_client, page, areas.pages);
  }
  if (m_bFullScreen) return;
  if (m_captionBar.GetWidget()) ChildArea::Place(m_client, m_captionBar.GetWidget(), areas.captionBar);
  if (m_bottomBar.GetWidget()) ChildArea::Place(m_client, m_bottomBar.GetWidget(), areas.bottomBar);
}

// Full screen.

void CWebBrowserDlg::ToggleFullScreen() { SetFullScreen(!m_bFullScreen); }

void CWebBrowserDlg::SetFullScreen(bool fullScreen) {
  if (fullScreen == (m_bFullScreen != 0)) return;
  m_bFullScreen = fullScreen ? 1 : 0;
  if (m_bFullScreen) {
    m_bMaximisedBeforeFullScreen = m_captionBar.IsMaximised() ? 1 : 0;
    m_captionBar.Maximise();
  } else {
    if (!m_bMaximisedBeforeFullScreen) m_captionBar.Restore();
    m_bMaximisedBeforeFullScreen = 0;
  }
  UpdateBars();
  LayoutChildren();
  OnFullScreenChanged();
}

void CWebBrowserDlg::LeaveFullScreenAndRestore() {
  const bool changed = m_bFullScreen != 0;
  m_bFullScreen = 0;
  m_bMaximisedBeforeFullScreen = 0;
  m_captionBar.Restore();
  UpdateBars();
  LayoutChildren();
  if (changed) OnFullScreenChanged();
}

void CWebBrowserDlg::OnFullScreenChanged() {
  const int current = m_tabs.GetCurrentTab();
  if (CToolbarDialog* toolbar = current >= 0 ? m_tabs.ToolbarAt(current) : nullptr) toolbar->RefreshButtonStates();
}

void CWebBrowserDlg::UpdateBars() {
  for (GtkWidget* bar : {m_captionBar.GetWidget(), m_bottomBar.GetWidget()}) {
    if (bar) gtk_widget_set_visible(bar, !m_bFullScreen);
  }
}

// Hiding and showing: the boss key, the bottom bar, the tray.

void CWebBrowserDlg::HideMainWindow() {
  if (!m_window || !gtk_widget_get_visible(m_window.get())) return;
  m_hiddenRect = WindowPlacement::Get(GetWindow());
  HideOtherWindows();
  gtk_widget_hide(m_window.get());
}

void CWebBrowserDlg::ShowMainWindow() {
  if (!m_window || m_bEnded || gtk_widget_get_visible(m_window.get())) return;
  // Mapped again where it was, or where the tray restored it meanwhile:
  // the window manager would place it anew.
  if (m_hiddenRect.width > 0) gtk_window_move(GetWindow(), m_hiddenRect.x, m_hiddenRect.y);
  gtk_widget_show(m_window.get());
  if (m_hiddenRect.width > 0) WindowPlacement::Set(GetWindow(), m_hiddenRect);
  ShowOtherWindows();
}

// Nothing of the program stays on screen while it is hidden: its dialogs
// hide with the main window (whatever waits for their answer goes on
// waiting), and menus that are up close.
void CWebBrowserDlg::HideOtherWindows() {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (window == GetWindow() || !gtk_widget_get_visible(GTK_WIDGET(window))) continue;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (child && GTK_IS_MENU(child)) {
      gtk_menu_popdown(GTK_MENU(child));
    } else if (IsOwnedBy(window, GetWindow())) {
      m_hiddenWindows.push_back(CGObjectRef<GtkWidget>::Retain(GTK_WIDGET(window)));
      gtk_widget_hide(GTK_WIDGET(window));
    }
  }
  g_list_free(toplevels);
}

void CWebBrowserDlg::ShowOtherWindows() {
  GList* toplevels = gtk_window_list_toplevels();
  // Dialogs that were closed meanwhile are no toplevels any more.
  for (const CGObjectRef<GtkWidget>& window : m_hiddenWindows) {
    if (g_list_find(toplevels, window.get())) gtk_widget_show(window.get());
  }
  g_list_free(toplevels);
  m_hiddenWindows.clear();
}

void CWebBrowserDlg::ToggleHidden() {
  if (m_window && gtk_widget_get_visible(m_window.get())) {
    HideMainWindow();
  } else {
    ShowMainWindow();
  }
}

void CWebBrowserDlg::OnTrayDoubleClick() { LeaveFullScreenAndRestore(); }

void CWebBrowserDlg::OnTrayCommand(int id) {
  switch (id) {
    case kTrayClose:
      EndDialog();
      return;
    // Shown first, so the window manager places the window that is mapped.
    case kTrayRestore:
      ShowMainWindow();
      LeaveFullScreenAndRestore();
      return;
    case kTrayMaximise:
      ShowMainWindow();
      m_captionBar.Maximise();
      return;
    default:
      return;
  }
}

void CWebBrowserDlg::Present() {
  if (!m_window || m_bEnded) return;
  ShowMainWindow();
  gtk_window_present(GetWindow());
}

// What the pages report.

void CWebBrowserDlg::SetPageLoading(CBrowserDialogBase* page) {
  const int index = m_tabs.FindPage(page);
  if (index >= 0) m_tabs.SetTabLoading(m_tabs.At(index).key);
}

void CWebBrowserDlg::ClearPageTabText(CBrowserDialogBase* page) {
  const int index = m_tabs.FindPage(page);
  if (index >= 0) m_tabs.ClearTabText(m_tabs.At(index).key);
}

void CWebBrowserDlg::SetPageTitle(CBrowserDialogBase* page, const std::string& title) {
  const int index = m_tabs.FindPage(page);
  if (index < 0) return;
  m_tabs.SetTabText(m_tabs.At(index).key, title);
}

void CWebBrowserDlg::OnUserLogin(const std::optional<std::string>& userId,
                                 const std::optional<std::string>& displayName,
                                 const std::optional<std::string>& avatarUrl) {
  m_userId = userId;
  m_captionBar.SetTitle(displayName.value_or(std::string()), kTitleWidthLimit);
  // A null address makes the page's call fail; nothing is fetched.
  if (avatarUrl) m_avatar->OnLogin(*avatarUrl);
}

void CWebBrowserDlg::OnUserLogout() {
  m_userId = std::string();
  m_avatar->OnLogout();
  m_captionBar.SetTitle(Resources::LoadString(Resources::kIdProductName), INT_MAX);
}

// The open games.

CBrowserDialogBase* CWebBrowserDlg::CurrentPage() const {
  const CTabStripModel::CEntry* current = m_tabs.Current();
  return current ? current->page : nullptr;
}

void CWebBrowserDlg::ShowPage(int index) {
  gtk_widget_show(PageWindow(index));
  m_tabs.At(index).page->OnPageShown();
  m_tabs.At(index).page->Focus();
}

void CWebBrowserDlg::HidePage(int index) { gtk_widget_hide(PageWindow(index)); }

void CWebBrowserDlg::OpenGame(const std::string& key) {
  if (const int existing = m_tabs.Find(key); existing >= 0) {
    const int old = m_tabs.GetCurrentTab();
    if (old == existing) return;
    m_tabs.SelectTab(key);
    ShowPage(existing);
    HidePage(old);
    return;
  }
  if (!CWebContext::IsPageAddress(key)) {
    g_warning("Not opening \"%s\" as a game: not a web address", key.c_str());
    return;
  }
  if (m_tabs.IsFull()) {
    // Requests that arrive while the box is up (a page asking again and
    // again) do not stack more boxes.
    if (m_limitBoxUp) return;
    m_limitBoxUp = true;
    MessageBox::Show(GetWindow(),
                     "亲，您打开的游戏太多了，最多只能" + std::to_string(CTabStripModel::kMaxPages) + "!",
                     MessageBox::Buttons::Ok, MessageBox::Icon::Error);
    m_limitBoxUp = false;
    return;
  }
  const int old = m_tabs.GetCurrentTab();
  auto toolbar = std::make_unique<CToolbarDialog>(m_options.topUpUrl, m_options.serviceUrl, m_soundOutput, *this);
  CToolbarDialog* bar = toolbar.get();
  auto container = std::make_unique<CGamePageContainer>(m_webContext, [bar] { bar->RefreshButtonStates(); });
  CGamePageContainer* game = container.get();
  CGamePage* page = &game->Page();
  page->m_pMainDlg = this;
  const int index = m_tabs.AddTab(key, true, std::move(container), page, std::move(toolbar));
  game->Create(m_client);
  bar->Create(DialogTemplates::Get(DialogTemplates::kToolbar), game->GetWidget());
  game->AttachToolbar(bar->GetWidget());
  ChildArea::Place(m_client, game->GetWidget(), MainWindowLayout::Compute(ClientRect(), m_bFullScreen != 0).pages);
  gtk_widget_show(game->GetWidget());
  page->Navigate(key);
  m_tabs.At(index).page->OnPageShown();
  m_tabs.At(index).page->Focus();
  HidePage(old);
}

void CWebBrowserDlg::CloseGame(const std::string& key) {
  std::optional<CTabStripModel::CEntry> closed = m_tabs.RemoveTab(key);
  if (!closed) return;
  if (const int current = m_tabs.GetCurrentTab(); current >= 0) ShowPage(current);
  // Destroyed last: the toolbar and the page go with their window.
}

std::vector<ITabStripController::CTab> CWebBrowserDlg::Tabs() const {
  std::vector<CTab> tabs;
  for (int i = 0; i < m_tabs.Count(); ++i) {
    const CTabStripModel::CEntry& entry = m_tabs.At(i);
    tabs.push_back(CTab{entry.tabId, entry.closeId, entry.text});
  }
  return tabs;
}

void CWebBrowserDlg::OnTabClicked(int index) {
  if (index >= 0 && index < m_tabs.Count()) OpenGame(m_tabs.At(index).key);
}

void CWebBrowserDlg::OnTabCloseClicked(int index) {
  if (index < 0 || index >= m_tabs.Count()) return;
  // The key, not the index: the tabs may change while the question is up.
  const std::string key = m_tabs.At(index).key;
  const MessageBox::Answer answer =
      MessageBox::Show(GetWindow(), kCloseQuestion, MessageBox::Buttons::YesNo, MessageBox::Icon::None);
  if (answer == MessageBox::Answer::Yes) CloseGame(key);
}

// The toolbar's and the system menu's commands.

// The clearings report into shared records: a program that ends while
// the notice is up leaves the dialog before the engine answers.
void CWebBrowserDlg::ClearCache() {
  auto freed = std::make_shared<std::optional<uint64_t>>();
  CHUDDialog(GetWindow()).DoModal("清除缓存中...", [this, freed](std::function<void()> done) {
    CacheCleaner::ClearUrlCache(m_webContext.DataManager(), m_clearCancel.get(),
                                [freed, done](std::optional<uint64_t> total) {
                                  *freed = total;
                                  done();
                                });
  });
  if (CModalLoop::Ending()) return;
  if (!*freed) {
    MessageBox::Show(GetWindow(), "清除缓存失败！", MessageBox::Buttons::Ok, MessageBox::Icon::Error);
    return;
  }
  MessageBox::Show(GetWindow(), CacheCleaner::FormatFreedSize(**freed), MessageBox::Buttons::Ok,
                   MessageBox::Icon::Warning);
}

void CWebBrowserDlg::ClearCookies() {
  auto cleared = std::make_shared<bool>(false);
  CHUDDialog(GetWindow()).DoModal("清除Cookie中...", [this, cleared](std::function<void()> done) {
    CacheCleaner::ClearCookies(m_webContext.DataManager(), m_clearCancel.get(), [cleared, done](bool ok) {
      *cleared = ok;
      done();
    });
  });
  if (CModalLoop::Ending()) return;
  if (!*cleared) {
    MessageBox::Show(GetWindow(), "清除Cookie失败！", MessageBox::Buttons::Ok, MessageBox::Icon::Error);
    return;
  }
  MessageBox::Show(GetWindow(), "清除Cookie完成！", MessageBox::Buttons::Ok, MessageBox::Icon::Warning);
}

void CWebBrowserDlg::ShowAboutBox() { CAboutDialog::DoModal(GetWindow()); }

void CWebBrowserDlg::OpenUrlIfLoggedIn(const std::string& address) {
  if (!m_userId || m_userId->empty()) {
    MessageBox::Show(GetWindow(), "还没有登录呢！", MessageBox::Buttons::Ok, MessageBox::Icon::Error);
    return;
  }
  DefaultBrowser::Open(GTK_WIDGET(GetWindow()), address);
}

void CWebBrowserDlg::ReloadCurrentPage() {
  if (CBrowserDialogBase* page = CurrentPage()) {
    page->Refresh();
    page->Focus();
  }
}

void CWebBrowserDlg::RefreshPages() {
  for (int i = 0; i < m_tabs.Count(); ++i) m_tabs.At(i).page->Refresh();
  if (CBrowserDialogBase* page = CurrentPage()) page->Focus();
}

// The frame, for the caption bar's drags.

int CWebBrowserDlg::HitTestFrame(CPoint screen) {
  return m_frame ? m_frame->HitTest(screen) : FrameHitTest::kNowhere;
}

void CWebBrowserDlg::BeginFrameDrag(int hitCode, CPoint screen, int button, uint32_t time) {
  if (m_frame) m_frame->BeginDrag(hitCode, screen, button, time);
}

// Keys the program answers wherever the focus is: F11 for full screen, F5
// to load the current page again. Everything else reaches the page.
gboolean CWebBrowserDlg::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<CWebBrowserDlg*>(data);
  if (event->state & gtk_accelerator_get_default_mod_mask()) return FALSE;
  switch (event->keyval) {
    case GDK_KEY_F11:
      self->ToggleFullScreen();
      return TRUE;
    case GDK_KEY_F5:
      self->ReloadCurrentPage();
      return TRUE;
    default:
      return FALSE;
  }
}

// The window has the keyboard again (a menu or a dialog closed): the keys
// go to the current page, wherever GTK left the focus.
gboolean CWebBrowserDlg::OnFocusIn(GtkWidget* widget, GdkEventFocus*, gpointer data) {
  auto* self = static_cast<CWebBrowserDlg*>(data);
  CBrowserDialogBase* page = self->CurrentPage();
  if (!page) return FALSE;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
  GtkWidget* pageWindow = self->PageWindow(self->m_tabs.GetCurrentTab());
  if (!focus || !gtk_widget_is_ancestor(focus, pageWindow)) page->Focus();
  return FALSE;
}

void CWebBrowserDlg::EndDialog() {
  if (m_bEnded || !m_window) return;
  m_bEnded = true;
  // A message box, the about box or the busy notice may be waiting for an
  // answer: the program ends all the same.
  CModalLoop::EndAll();
  OnDestroy();
  gtk_widget_hide(m_window.get());
  // With its last window gone the application's main loop returns.
  if (m_app) gtk_application_remove_window(m_app, GetWindow());
}

void CWebBrowserDlg::OnDestroy() {
  m_hotKey.reset();
  if (m_client) ChildArea::SetSizeHandler(m_client, nullptr);
}

gboolean CWebBrowserDlg::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<CWebBrowserDlg*>(self)->EndDialog();
  return TRUE;
}
