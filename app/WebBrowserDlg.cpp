#include "WebBrowserDlg.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <thread>

#include "AboutDialog.h"
#include "AppFolders.h"
#include "AvatarDownload.h"
#include "CacheCleaner.h"
#include "DefaultBrowser.h"
#include "FrameHitTest.h"
#include "HUDDialog.h"
#include "MessageBox.h"
#include "ModalLoop.h"
#include "ProcessClock.h"
#include "ToolbarDialog.h"
#include "WindowPlacement.h"
#include "ChildArea.h"
#include "DialogTemplates.h"
#include "GLibPtr.h"
#include "MainWindowLayout.h"
#include "PrivateIni.h"
#include "Resources.h"
#include "Screen.h"
#include "WebContext.h"

namespace {

GtkWidget* WidgetOf(const std::unique_ptr<CHomePage>& page) { return page->GetWidget(); }
GtkWidget* WidgetOf(const std::unique_ptr<CGamePageContainer>& container) { return container->GetWidget(); }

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
      m_captionBar(m_options.officialSite),
      m_bottomBar(m_options.officialSite),
      m_hIcon(Resources::AppIcon()) {}

CWebBrowserDlg::~CWebBrowserDlg() {
  *m_alive = nullptr;
  // Downloads still running stop now and remove their own files.
  g_cancellable_cancel(m_downloadCancel.get());
  g_cancellable_cancel(m_clearCancel.get());
  for (std::thread& thread : m_downloadThreads) thread.join();
  if (!m_bEnded) EndDialog();
  // Page windows first, then the tray icon, the keys, the bars (members)
  // and the window itself.
  m_pages.clear();
  m_pageWindows.clear();
  m_trayIcon.reset();
  m_gameKeys.clear();
}

GtkWidget* CWebBrowserDlg::PageWindow(size_t index) const {
  if (index >= m_pageWindows.size()) return nullptr;
  return std::visit([](const auto& window) { return WidgetOf(window); }, m_pageWindows[index]);
}

bool CWebBrowserDlg::OnInitDialog() {
  m_window = COwnedWidget(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWindow* window = GetWindow();
  if (m_app) gtk_application_add_window(m_app, window);
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_NORMAL);
  if (m_hIcon) gtk_window_set_icon(window, m_hIcon.get());
  gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  gtk_widget_add_events(GTK_WIDGET(window), GDK_BUTTON_PRESS_MASK | GDK_POINTER_MOTION_MASK);
  m_connections.emplace_back(window, "delete-event", G_CALLBACK(OnDeleteEvent), this);
  m_connections.emplace_back(window, "draw", G_CALLBACK(OnDrawFrame), this);
  m_connections.emplace_back(window, "button-press-event", G_CALLBACK(OnFramePress), this);
  m_connections.emplace_back(window, "motion-notify-event", G_CALLBACK(OnFrameMotion), this);
  m_connections.emplace_back(window, "key-press-event", G_CALLBACK(OnKeyPress), this);
  m_connections.emplace_back(window, "focus-in-event", G_CALLBACK(OnFocusIn), this);

  ResetPrivateSettings();
  AvatarDownload::RemoveLeftovers(AppFolders::SettingsFolder());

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

  // The client area: the window less its painted 2-pixel border.
  m_client = ChildArea::New();
  gtk_container_set_border_width(GTK_CONTAINER(window), kBorder);
  gtk_container_add(GTK_CONTAINER(window), m_client);
  gtk_widget_show(m_client);
  const CRect client{0, 0, first.width - 2 * kBorder, first.height - 2 * kBorder};
  const MainWindowLayout::CAreas areas = MainWindowLayout::Compute(client, false);

  m_captionBar.Create(DialogTemplates::Get(DialogTemplates::kCaptionBar), m_client);
  m_captionBar.m_pMainDlg = this;
  m_captionBar.SetPlacement(std::make_unique<CReportingPlacement>(m_captionBar.GetWidget(), [this](const CRect& rect) {
    if (!gtk_widget_get_visible(m_window.get())) m_hiddenRect = rect;
  }));
  ChildArea::Place(m_client, m_captionBar.GetWidget(), areas.captionBar);
  gtk_widget_show(m_captionBar.GetWidget());

  m_bottomBar.Create(DialogTemplates::Get(DialogTemplates::kBottomBar), m_client);
  m_bottomBar.m_pMainDlg = this;
  ChildArea::Place(m_client, m_bottomBar.GetWidget(), areas.bottomBar);
  gtk_widget_show(m_bottomBar.GetWidget());

  m_gameKeys.emplace_back();
  m_captionBar.AddTab({}, false);

  auto home = std::make_unique<CHomePage>(m_webContext, m_options.homeUrl);
  CHomePage* homePage = home.get();
  m_pages.push_back(homePage);
  homePage->m_pMainDlg = this;
  homePage->Create(m_client);
  ChildArea::Place(m_client, homePage->GetWidget(), areas.pages);
  gtk_widget_show(homePage->GetWidget());
  m_pageWindows.emplace_back(std::move(home));

  // Nobody is logged in yet.
  m_captionBar.m_avatarButton.m_iconImages.SetImage(Normal, 3000);
  m_captionBar.RepaintNow();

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
  for (size_t i = 0; i < m_pageWindows.size(); ++i) ChildArea::Place(m_client, PageWindow(i), areas.pages);
  if (m_bFullScreen) return;
  if (m_captionBar.GetWidget()) ChildArea::Place(m_client, m_captionBar.GetWidget(), areas.captionBar);
  if (m_bottomBar.GetWidget()) ChildArea::Place(m_client, m_bottomBar.GetWidget(), areas.bottomBar);
}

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
  if (CBrowserDialogBase* page = CurrentPage()) page->OnFullScreenChanged();
}

void CWebBrowserDlg::UpdateBars() {
  for (GtkWidget* bar : {m_captionBar.GetWidget(), m_bottomBar.GetWidget()}) {
    if (bar) gtk_widget_set_visible(bar, !m_bFullScreen);
  }
}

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

int CWebBrowserDlg::FindPage(const CBrowserDialogBase* page) const {
  for (size_t i = 0; i < m_pages.size(); ++i) {
    if (m_pages[i] == page) return static_cast<int>(i);
  }
  return -1;
}

void CWebBrowserDlg::SetPageLoading(CBrowserDialogBase* page) {
  const int index = FindPage(page);
  if (index >= 0) m_captionBar.SetTabLoading(m_gameKeys[index]);
}

void CWebBrowserDlg::ClearPageTabText(CBrowserDialogBase* page) {
  const int index = FindPage(page);
  if (index >= 0) m_captionBar.ClearTabText(m_gameKeys[index]);
}

void CWebBrowserDlg::SetPageTitle(CBrowserDialogBase* page, const std::string& title) {
  const int index = FindPage(page);
  if (index < 0) return;
  m_captionBar.SetTabText(m_gameKeys[index], title);
  // For the benchmarks (G_MESSAGES_DEBUG=Orvane-Bench): when each tab's
  // title became known.
  g_log("Orvane-Bench", G_LOG_LEVEL_DEBUG, "title tab=%d age-ms=%" G_GINT64_FORMAT " text=%s", index,
        static_cast<gint64>(ProcessAgeMs()), title.c_str());
}

namespace {

constexpr const char* kSourceIconUrl = "sourceIconUrl";
constexpr int kTitleWidthLimit = 300;

// Hands a finished download back to the interface thread; a window that is
// gone by then only has the temporary file removed.
void DeliverAvatar(std::weak_ptr<CWebBrowserDlg*> window, CWebBrowserDlg::CAvatarJob job) {
  struct Delivery {
    std::weak_ptr<CWebBrowserDlg*> window;
    CWebBrowserDlg::CAvatarJob job;
  };
  g_idle_add(
      [](gpointer data) {
        std::unique_ptr<Delivery> delivery(static_cast<Delivery*>(data));
        auto alive = delivery->window.lock();
        if (alive && *alive) {
          (*alive)->OnAvatarDownloaded(std::move(delivery->job));
        } else if (delivery->job.tempPath) {
          g_remove(delivery->job.tempPath->c_str());
        }
        return G_SOURCE_REMOVE;
      },
      new Delivery{std::move(window), std::move(job)});
}

}  // namespace

void CWebBrowserDlg::ShowTitle(const std::string& text, int widthLimit) {
  CMagicButton& title = m_captionBar.m_titleButton;
  title.SetText(text);
  CMagicButton::CMeasureItem size;
  title.MeasureItem(size);
  title.m_rect = CRect{title.m_rect.x, title.m_rect.y, std::min(size.itemWidth, widthLimit), size.itemHeight};
  m_captionBar.RepaintNow();
}

void CWebBrowserDlg::OnUserLogin(const std::optional<std::string>& userId,
                                 const std::optional<std::string>& displayName,
                                 const std::optional<std::string>& avatarUrl) {
  m_userId = userId;
  ShowTitle(displayName.value_or(std::string()), kTitleWidthLimit);
  // A download still running for an earlier login goes on, but only this
  // login's download can be applied.
  const unsigned login = ++m_login;
  const std::string folder = AppFolders::SettingsFolder();
  const std::string cachePath = TakeGString(g_build_filename(folder.c_str(), "head.ic", nullptr));
  const std::optional<std::string> stored = m_profile.FindString("Default", kSourceIconUrl);
  if (!avatarUrl) return;  // The page's call fails; nothing is downloaded.
  if (stored == *avatarUrl && g_file_test(cachePath.c_str(), G_FILE_TEST_IS_REGULAR)) {
    m_captionBar.m_avatarButton.m_iconImages.SetImageFromFile(cachePath);
    m_captionBar.RepaintNow();
    return;
  }
  m_captionBar.m_avatarButton.m_iconImages.SetImage(Normal, 3001);
  m_captionBar.RepaintNow();
  ++m_avatarDownloads;
  CAvatarJob job{m_userId.value_or(std::string()), *avatarUrl, cachePath, login, std::nullopt};
  m_downloadThreads.emplace_back([job = std::move(job), folder, window = std::weak_ptr<CWebBrowserDlg*>(m_alive),
                                  cancel = m_downloadCancel]() mutable {
    job.tempPath = AvatarDownload::DownloadUrlToFile(job.avatarUrl, folder, cancel.get());
    if (g_cancellable_is_cancelled(cancel.get())) {
      // The window is going: nobody will apply this picture.
      if (job.tempPath) g_remove(job.tempPath->c_str());
      return;
    }
    DeliverAvatar(std::move(window), std::move(job));
  });
}

void CWebBrowserDlg::OnAvatarDownloaded(CAvatarJob job) {
  --m_avatarDownloads;
  const bool current = job.login == m_login && job.userId == m_userId.value_or(std::string());
  if (!job.tempPath) return;
  // The cached picture is replaced whole, and only by the latest login's
  // picture: a failed or stale download never touches it.
  if (!current || g_rename(job.tempPath->c_str(), job.cachePath.c_str()) != 0) {
    g_remove(job.tempPath->c_str());
    return;
  }
  m_captionBar.m_avatarButton.m_iconImages.SetImageFromFile(job.cachePath);
  m_captionBar.RepaintNow();
  m_profile.WriteString("Default", kSourceIconUrl, job.avatarUrl);
}

void CWebBrowserDlg::OnUserLogout() {
  m_userId = std::string();
  // A download still running belongs to a login that has ended.
  ++m_login;
  m_captionBar.m_avatarButton.m_iconImages.SetImage(Normal, 3000);
  m_captionBar.RepaintNow();
  ShowTitle(Resources::LoadString(Resources::kIdProductName), INT_MAX);
}

int CWebBrowserDlg::FindKey(const std::string& key) const {
  for (size_t i = 0; i < m_gameKeys.size(); ++i) {
    if (m_gameKeys[i] == key) return static_cast<int>(i);
  }
  return -1;
}

void CWebBrowserDlg::ShowPage(int index) {
  gtk_widget_show(PageWindow(index));
  m_pages[index]->OnPageShown();
  m_pages[index]->Focus();
}

void CWebBrowserDlg::HidePage(int index) {
  gtk_widget_hide(PageWindow(index));
  m_pages[index]->OnPageHidden();
}

void CWebBrowserDlg::OpenGame(const std::string& key) {
  const int existing = FindKey(key);
  if (existing >= 0) {
    const int old = m_captionBar.GetCurrentTab();
    if (old == existing) return;
    const gint64 start = g_get_monotonic_time();
    m_captionBar.SelectTab(key);
    ShowPage(m_captionBar.GetCurrentTab());
    HidePage(old);
    g_log("Orvane-Bench", G_LOG_LEVEL_DEBUG, "tab-switch us=%" G_GINT64_FORMAT, g_get_monotonic_time() - start);
    return;
  }
  if (static_cast<int>(m_gameKeys.size()) >= kMaxPages) {
    // Requests that arrive while the box is up (a page asking again and
    // again) do not stack more boxes.
    if (m_limitBoxUp) return;
    m_limitBoxUp = true;
    MessageBox::Show(GetWindow(), "亲，您打开的游戏太多了，最多只能" + std::to_string(kMaxPages) + "!",
                     MessageBox::Buttons::Ok, MessageBox::Icon::Error);
    m_limitBoxUp = false;
    return;
  }
  m_gameKeys.push_back(key);
  const int old = m_captionBar.GetCurrentTab();
  auto toolbar = std::make_unique<CToolbarDialog>(m_options.topUpUrl, m_options.serviceUrl, m_soundOutput);
  CToolbarDialog* toolbarPtr = toolbar.get();
  auto container = std::make_unique<CGamePageContainer>(m_webContext, std::move(toolbar));
  m_pages.push_back(&container->m_gamePage);
  m_captionBar.AddTab(key, true);
  toolbarPtr->m_pMainDlg = this;
  container->m_gamePage.m_pMainDlg = this;
  container->Create(m_client);
  ChildArea::Place(m_client, container->GetWidget(),
                   MainWindowLayout::Compute(ClientRect(), m_bFullScreen != 0).pages);
  gtk_widget_show(container->GetWidget());
  container->m_gamePage.Navigate(key);
  m_pageWindows.emplace_back(std::move(container));
  m_pages.back()->OnPageShown();
  m_pages.back()->Focus();
  HidePage(old);
}

void CWebBrowserDlg::CloseGame(const std::string& key) {
  const int index = FindKey(key);
  if (index < 0) return;
  m_captionBar.RemoveTab(key);
  PageWindowPtr removed = std::move(m_pageWindows[index]);
  m_pageWindows.erase(m_pageWindows.begin() + index);
  m_pages.erase(m_pages.begin() + index);
  m_gameKeys.erase(m_gameKeys.begin() + index);
  const int current = m_captionBar.GetCurrentTab();
  if (current >= 0) ShowPage(current);
  // Destroyed last: the toolbar and the page go with their container.
}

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
  DefaultBrowser::Open(address);
}

void CWebBrowserDlg::RefreshPages() {
  for (CBrowserDialogBase* page : m_pages) page->Refresh();
  if (CBrowserDialogBase* page = CurrentPage()) page->Focus();
}

CBrowserDialogBase* CWebBrowserDlg::CurrentPage() const {
  const int current = m_captionBar.GetCurrentTab();
  return current >= 0 && current < static_cast<int>(m_pages.size()) ? m_pages[current] : nullptr;
}

void CWebBrowserDlg::CloseMainWindow() { EndDialog(); }

int CWebBrowserDlg::NcHitTest(CPoint screen) {
  if (!m_window) return FrameHitTest::kNowhere;
  return FrameHitTest::Test(WindowPlacement::Get(GetWindow()), screen, m_captionBar.IsMaximised() != 0);
}

void CWebBrowserDlg::NcLButtonDown(int hitCode, CPoint screen, int button, uint32_t time) {
  GtkWindow* window = GetWindow();
  if (hitCode == FrameHitTest::kCaption) {
    gtk_window_begin_move_drag(window, button, screen.x, screen.y, time);
    return;
  }
  GdkWindowEdge edge;
  switch (hitCode) {
    case FrameHitTest::kLeft: edge = GDK_WINDOW_EDGE_WEST; break;
    case FrameHitTest::kRight: edge = GDK_WINDOW_EDGE_EAST; break;
    case FrameHitTest::kTop: edge = GDK_WINDOW_EDGE_NORTH; break;
    case FrameHitTest::kBottom: edge = GDK_WINDOW_EDGE_SOUTH; break;
    case FrameHitTest::kTopLeft: edge = GDK_WINDOW_EDGE_NORTH_WEST; break;
    case FrameHitTest::kTopRight: edge = GDK_WINDOW_EDGE_NORTH_EAST; break;
    case FrameHitTest::kBottomLeft: edge = GDK_WINDOW_EDGE_SOUTH_WEST; break;
    case FrameHitTest::kBottomRight: edge = GDK_WINDOW_EDGE_SOUTH_EAST; break;
    default: return;  // Nowhere (maximised) and the client start nothing.
  }
  gtk_window_begin_resize_drag(window, edge, button, screen.x, screen.y, time);
}

// The 2-pixel border: the outer frame in colour A, the inner rows and
// columns beside the caption bar in A, the rest of the inner ring in B, and
// one pixel of A on each side level with the bottom bar's top line.
void CWebBrowserDlg::PaintBorder(cairo_t* cr) {
  constexpr CColor a = Rgb(1, 74, 151);
  constexpr CColor b = Rgb(250, 251, 254);
  const int w = gtk_widget_get_allocated_width(GTK_WIDGET(GetWindow()));
  const int h = gtk_widget_get_allocated_height(GTK_WIDGET(GetWindow()));
  auto fill = [cr](CColor color, int l, int t, int r, int bottom) {
    SetSourceColor(cr, color);
    cairo_rectangle(cr, l, t, r - l, bottom - t);
    cairo_fill(cr);
  };
  fill(a, 0, 0, w, 1);
  fill(a, 0, h - 1, w, h);
  fill(a, 0, 0, 1, h);
  fill(a, w - 1, 0, w, h);
  fill(a, 1, 1, w - 1, 2);
  fill(a, 1, 1, 2, 62);
  fill(a, w - 2, 1, w - 1, 62);
  fill(b, 1, 62, 2, h - 1);
  fill(b, w - 2, 62, w - 1, h - 1);
  fill(b, 1, h - 2, w - 1, h - 1);
  fill(a, 1, h - 38, 2, h - 37);
  fill(a, w - 2, h - 38, w - 1, h - 37);
}

gboolean CWebBrowserDlg::OnDrawFrame(GtkWidget*, cairo_t* cr, gpointer self) {
  static_cast<CWebBrowserDlg*>(self)->PaintBorder(cr);
  return FALSE;  // The children paint after.
}

gboolean CWebBrowserDlg::OnFramePress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<CWebBrowserDlg*>(data);
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  // Only a press on the frame itself (the 2-pixel border) is the frame's;
  // one that a bar or a page left unhandled is not.
  if (event->window != gtk_widget_get_window(widget)) return FALSE;
  const CPoint screen{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
  self->NcLButtonDown(self->NcHitTest(screen), screen, static_cast<int>(event->button), event->time);
  return TRUE;
}

gboolean CWebBrowserDlg::OnFrameMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<CWebBrowserDlg*>(data);
  const char* name = FrameHitTest::CursorName(
      self->NcHitTest(CPoint{static_cast<int>(event->x_root), static_cast<int>(event->y_root)}));
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkCursor* cursor = name ? gdk_cursor_new_from_name(gdk_window_get_display(window), name) : nullptr;
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
  return FALSE;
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
      if (CBrowserDialogBase* page = self->CurrentPage()) {
        page->Refresh();
        page->Focus();
      }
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
  GtkWidget* pageWindow = self->PageWindow(self->m_captionBar.GetCurrentTab());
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
