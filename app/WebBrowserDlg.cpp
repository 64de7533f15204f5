#include "WebBrowserDlg.h"

#include "AppFolders.h"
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

}  // namespace

CWebBrowserDlg::CWebBrowserDlg(GtkApplication* app, CWebContext& webContext, CStartOptions options)
    : m_app(app),
      m_webContext(webContext),
      m_options(std::move(options)),
      m_bottomBar(m_options.officialSite),
      m_hIcon(Resources::AppIcon()) {}

CWebBrowserDlg::~CWebBrowserDlg() {
  if (!m_bEnded) EndDialog();
  // Page windows first, then the keys, then the bars (members), then the
  // window itself.
  m_pages.clear();
  m_pageWindows.clear();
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
  m_deleteConnection = CSignalConnection(window, "delete-event", G_CALLBACK(OnDeleteEvent), this);

  ResetPrivateSettings();

  // The fixed first size, centred on the primary screen (the window may
  // start partly off-screen on a small one).
  const CRect screen = Screen::PrimaryGeometry();
  const CPoint position = MainWindowLayout::InitialPosition(screen.width, screen.height);
  gtk_window_set_default_size(window, MainWindowLayout::kWindowWidth, MainWindowLayout::kWindowHeight);
  gtk_window_move(window, screen.x + position.x, screen.y + position.y);
  // Marked as the user's own choice, so the window manager neither pulls the
  // window on-screen nor shrinks it to fit a smaller screen.
  GdkGeometry geometry{};
  gtk_window_set_geometry_hints(window, nullptr, &geometry,
                                GdkWindowHints(GDK_HINT_USER_POS | GDK_HINT_USER_SIZE));

  m_client = ChildArea::New();
  gtk_container_add(GTK_CONTAINER(window), m_client);
  gtk_widget_show(m_client);
  const CRect client{0, 0, MainWindowLayout::kWindowWidth, MainWindowLayout::kWindowHeight};
  const MainWindowLayout::CAreas areas = MainWindowLayout::Compute(client, false);

  m_captionBar.Create(DialogTemplates::Get(DialogTemplates::kCaptionBar), m_client);
  m_captionBar.m_pMainDlg = this;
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

  gtk_window_set_title(window, Resources::LoadString(Resources::kIdProductName).c_str());
  ChildArea::SetSizeHandler(m_client, [this](int, int) { LayoutChildren(); });
  gtk_widget_show(GTK_WIDGET(window));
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

void CWebBrowserDlg::ToggleFullScreen() {
  m_bFullScreen = m_bFullScreen ? 0 : 1;
  if (m_bFullScreen) {
    m_bMaximisedBeforeFullScreen = m_captionBar.IsMaximised() ? 1 : 0;
    m_captionBar.Maximise();
  } else {
    if (!m_bMaximisedBeforeFullScreen) m_captionBar.Restore();
    m_bMaximisedBeforeFullScreen = 0;
  }
  UpdateBars();
  LayoutChildren();
}

void CWebBrowserDlg::UpdateBars() {
  for (GtkWidget* bar : {m_captionBar.GetWidget(), m_bottomBar.GetWidget()}) {
    if (bar) gtk_widget_set_visible(bar, !m_bFullScreen);
  }
}

void CWebBrowserDlg::HideMainWindow() {
  if (m_window) gtk_widget_hide(m_window.get());
}

void CWebBrowserDlg::Present() {
  if (!m_window || m_bEnded) return;
  gtk_widget_show(m_window.get());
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
  if (index >= 0) m_captionBar.SetTabText(m_gameKeys[index], title);
}

void CWebBrowserDlg::OnUserLogin(const std::optional<std::string>& userId, const std::optional<std::string>&,
                                 const std::optional<std::string>&) {
  m_userId = userId;
}

void CWebBrowserDlg::OnUserLogout() { m_userId.reset(); }

void CWebBrowserDlg::OpenGame(const std::string& key) {
  g_message("A page asked for the game at %s", key.c_str());
}

void CWebBrowserDlg::EndDialog() {
  if (m_bEnded || !m_window) return;
  m_bEnded = true;
  OnDestroy();
  gtk_widget_hide(m_window.get());
  // With its last window gone the application's main loop returns.
  if (m_app) gtk_application_remove_window(m_app, GetWindow());
}

void CWebBrowserDlg::OnDestroy() {
  if (m_client) ChildArea::SetSizeHandler(m_client, nullptr);
}

gboolean CWebBrowserDlg::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<CWebBrowserDlg*>(self)->EndDialog();
  return TRUE;
}
