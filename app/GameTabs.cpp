#include "GameTabs.h"

#include "ChildArea.h"
#include "DialogTemplates.h"
#include "GamePageContainer.h"
#include "HomePage.h"
#include "MessageBox.h"
#include "ToolbarDialog.h"
#include "WebContext.h"

namespace {

constexpr const char* kCloseQuestion = "您是否确定退出当前页吗？";

}  // namespace

// What a tab shows: its page's window, and a game's toolbar.
class CGameTabs::CContents : public CTabStripModel::CContents {
 public:
  virtual GtkWidget* Window() const = 0;
  virtual CToolbarDialog* Toolbar() const { return nullptr; }
};

class CGameTabs::CHomeContents : public CContents {
 public:
  explicit CHomeContents(std::unique_ptr<CHomePage> page) : m_page(std::move(page)) {}
  GtkWidget* Window() const override { return m_page->GetWidget(); }

 private:
  std::unique_ptr<CHomePage> m_page;
};

class CGameTabs::CGameContents : public CContents {
 public:
  CGameContents(std::unique_ptr<CGamePageContainer> container, std::unique_ptr<CToolbarDialog> toolbar)
      : m_container(std::move(container)), m_toolbar(std::move(toolbar)) {}
  GtkWidget* Window() const override { return m_container->GetWidget(); }
  CToolbarDialog* Toolbar() const override { return m_toolbar.get(); }

 private:
  // The toolbar goes first: its window stands in the container's.
  std::unique_ptr<CGamePageContainer> m_container;
  std::unique_ptr<CToolbarDialog> m_toolbar;
};

CGameTabs::CGameTabs(CWebContext& webContext, ILoginHost& login, GtkWindow* owner, ToolbarFactory newToolbar,
                     std::function<void()> tabsChanged)
    : m_webContext(webContext),
      m_login(login),
      m_owner(owner),
      m_newToolbar(std::move(newToolbar)),
      m_model(std::move(tabsChanged)) {}

CGameTabs::~CGameTabs() = default;

const CGameTabs::CContents& CGameTabs::ContentsOf(const CTabStripModel::CEntry& entry) {
  return static_cast<const CContents&>(*entry.contents);
}

GtkWidget* CGameTabs::PageWindow(int index) const {
  if (index < 0 || index >= m_model.Count()) return nullptr;
  return ContentsOf(m_model.At(index)).Window();
}

CToolbarDialog* CGameTabs::ToolbarAt(int index) const {
  if (index < 0 || index >= m_model.Count()) return nullptr;
  return ContentsOf(m_model.At(index)).Toolbar();
}

CBrowserDialogBase* CGameTabs::CurrentPage() const {
  const CTabStripModel::CEntry* current = m_model.Current();
  return current ? current->page : nullptr;
}

void CGameTabs::OpenHome(const std::string& homeUrl, GtkWidget* area, const CRect& pageArea) {
  m_area = area;
  m_pageArea = pageArea;
  auto home = std::make_unique<CHomePage>(m_webContext, this, &m_login, homeUrl);
  CHomePage* page = home.get();
  // Listed before it starts loading, so its first load reaches its tab.
  m_model.AddTab({}, false, page, std::make_unique<CHomeContents>(std::move(home)));
  page->Create(m_area);
  ChildArea::Place(m_area, page->GetWidget(), m_pageArea);
  ShowCurrent();
}

void CGameTabs::PlacePages(const CRect& pageArea) {
  m_pageArea = pageArea;
  for (int i = 0; i < m_model.Count(); ++i) ChildArea::Place(m_area, PageWindow(i), m_pageArea);
}

// The one place that acts on a change of the current tab.
void CGameTabs::ShowCurrent() {
  const CTabStripModel::CEntry* current = m_model.Current();
  if (!current) return;
  GtkWidget* window = ContentsOf(*current).Window();
  gtk_widget_show(window);
  current->page->OnPageShown();
  current->page->Focus();
  if (m_shown && m_shown != window) gtk_widget_hide(m_shown);
  m_shown = window;
}

void CGameTabs::OpenGame(const std::string& key) {
  if (m_model.Find(key) >= 0) {
    if (m_model.Current()->key == key) return;
    m_model.SelectTab(key);
    ShowCurrent();
    return;
  }
  if (!CWebContext::IsPageAddress(key)) {
    g_warning("Not opening \"%s\" as a game: not a web address", key.c_str());
    return;
  }
  if (m_model.IsFull()) {
    // Requests that arrive while the box is up (a page asking again and
    // again) do not stack more boxes.
    if (m_limitBox.IsUp()) return;
    m_limitBox = MessageBox::Ask(m_owner,
                                 "亲，您打开的游戏太多了，最多只能" + std::to_string(CTabStripModel::kMaxPages) + "!",
                                 MessageBox::Buttons::Ok, MessageBox::Icon::Error);
    return;
  }
  OpenNewGame(key);
}

void CGameTabs::OpenNewGame(const std::string& key) {
  std::unique_ptr<CToolbarDialog> toolbar = m_newToolbar();
  CToolbarDialog* bar = toolbar.get();
  auto container = std::make_unique<CGamePageContainer>(m_webContext, this, &m_login,
                                                        [bar] { bar->RefreshButtonStates(); });
  CGamePageContainer* game = container.get();
  game->Create(m_area);
  bar->Create(DialogTemplates::Get(DialogTemplates::kToolbar), game->GetWidget());
  game->AttachToolbar(bar->GetWidget());
  ChildArea::Place(m_area, game->GetWidget(), m_pageArea);
  m_model.AddTab(key, true, &game->Page(), std::make_unique<CGameContents>(std::move(container), std::move(toolbar)));
  ShowCurrent();
  game->Page().Navigate(key);
}

void CGameTabs::CloseGame(const std::string& key) {
  const int index = m_model.Find(key);
  if (index < 0) return;
  if (PageWindow(index) == m_shown) m_shown = nullptr;
  // Destroyed last, with its toolbar and its page.
  const std::optional<CTabStripModel::CEntry> closed = m_model.RemoveTab(key);
  // The page shown is shown again, and told so again.
  ShowCurrent();
}

void CGameTabs::OnTabCloseClicked(const std::string& key) {
  m_closeQuestion = MessageBox::Ask(m_owner, kCloseQuestion, MessageBox::Buttons::YesNo, MessageBox::Icon::None,
                                    [this, key](MessageBox::Answer answer) {
                                      if (answer == MessageBox::Answer::Yes) CloseGame(key);
                                    });
}

void CGameTabs::ReloadCurrent() {
  if (CBrowserDialogBase* page = CurrentPage()) {
    page->Refresh();
    page->Focus();
  }
}

void CGameTabs::ReloadAll() {
  for (int i = 0; i < m_model.Count(); ++i) m_model.At(i).page->Refresh();
  if (CBrowserDialogBase* page = CurrentPage()) page->Focus();
}

void CGameTabs::FocusCurrent() {
  CBrowserDialogBase* page = CurrentPage();
  if (!page || !m_owner) return;
  GtkWidget* focus = gtk_window_get_focus(m_owner);
  if (!focus || !gtk_widget_is_ancestor(focus, m_shown)) page->Focus();
}

void CGameTabs::RefreshCurrentToolbar() {
  if (CToolbarDialog* toolbar = ToolbarAt(m_model.GetCurrentTab())) toolbar->RefreshButtonStates();
}

void CGameTabs::SetPageLoading(CBrowserDialogBase* page) {
  if (const int index = m_model.FindPage(page); index >= 0) m_model.SetTabLoading(m_model.At(index).key);
}

void CGameTabs::ClearPageTabText(CBrowserDialogBase* page) {
  if (const int index = m_model.FindPage(page); index >= 0) m_model.ClearTabText(m_model.At(index).key);
}

void CGameTabs::SetPageTitle(CBrowserDialogBase* page, const std::string& title) {
  if (const int index = m_model.FindPage(page); index >= 0) m_model.SetTabText(m_model.At(index).key, title);
}

std::vector<ITabStripController::CTab> CGameTabs::Tabs() const {
  std::vector<CTab> tabs;
  for (int i = 0; i < m_model.Count(); ++i) {
    const CTabStripModel::CEntry& entry = m_model.At(i);
    tabs.push_back(CTab{entry.key, entry.closable, entry.text});
  }
  return tabs;
}
