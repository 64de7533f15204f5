/*
 * Keeps one model entry for each open page and lets the entry own the page's window. Opening and
 * switching go through OpenGame and end in ShowCurrent; closing takes the entry out of the model
 * and passes its contents to LetGo, which keeps them in m_closing until the page has closed and
 * the main loop has come round. While a page has its own full screen, switching away, closing it
 * or closing everything waits in m_afterFullScreen, and OnPageFullScreen resumes it. m_shown
 * points into an entry's contents, so it is cleared when that entry goes.
 */
#include "GameTabs.h"

#include <utility>

#include "ChildArea.h"
#include "DialogTemplates.h"
#include "GamePageContainer.h"
#include "HomePage.h"
#include "MessageBox.h"
#include "ToolbarDialog.h"
#include "WebContext.h"

namespace {

constexpr const char* kCloseQuestion = "您是否确定退出当前页吗？";

// Runs task from the main loop, once what runs now has returned.
void RunSoon(std::function<void()> task) {
  // The idle source owns the copied task and deletes it through the destroy notify after its
  // single run.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace

// What a tab shows: its page's window, and a game's toolbar.
class CGameTabs::CContents : public CTabStripModel::CContents {
 public:
  virtual GtkWidget* Window() const = 0;
  // The home page keeps this null and the one below, so callers test before use.
  virtual CToolbarDialog* Toolbar() const { return nullptr; }
  virtual CGamePageContainer* Container() const { return nullptr; }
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
  CGamePageContainer* Container() const override { return m_container.get(); }

 private:
  // The toolbar goes first: its window stands in the container's.
  std::unique_ptr<CGamePageContainer> m_container;
  // Members are destroyed in reverse order of declaration, so this one has to stay below the
  // container.
  std::unique_ptr<CToolbarDialog> m_toolbar;
};

// The model takes its callback from m_delegates, since the parameter has been moved from by then.
// This needs m_delegates declared before m_model.
CGameTabs::CGameTabs(CWebContext& webContext, ILoginHost& login, GtkWindow* owner, CDelegates delegates)
    : m_webContext(webContext),
      m_login(login),
      m_owner(owner),
      m_delegates(std::move(delegates)),
      m_model(m_delegates.tabsChanged) {}

CGameTabs::~CGameTabs() = default;

const CGameTabs::CContents& CGameTabs::ContentsOf(const CTabStripModel::CEntry& entry) {
  // The cast holds because only this class adds entries to the model, and it gives each one home
  // or game contents.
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
  // The old window is hidden only after the new one is shown, so a switch leaves no moment without
  // a page. When the same page is shown again, as after closing a tab in the background, it must
  // not be hidden.
  if (m_shown && m_shown != window) gtk_widget_hide(m_shown);
  m_shown = window;
}

// A page in its own full screen leaves it before another is shown: the
// engine must see it shown, and at its full size, as it leaves.
void CGameTabs::AfterFullScreen(std::function<void()> action) {
  if (!m_fullScreenPage) return action();
  // Stored before the page is asked, as the page may report while the call is still running. There
  // is one slot: the last action stored before the page has left is the one that runs.
  m_afterFullScreen = std::move(action);
  m_fullScreenPage->ExitFullScreen();
}

void CGameTabs::OpenGame(const std::string& key) {
  // The whole call is made again afterwards, so the tabs are looked up afresh. The key is captured
  // by value because the caller's string may be gone by then. The page in full screen is the
  // current one, so Current() is not null here.
  if (m_fullScreenPage && m_model.Current()->key != key) return AfterFullScreen([this, key] { OpenGame(key); });
  // Looked up before the limit is tested, so switching still works when the strip is full.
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
  // The order matters from here on: the toolbar object comes first because the container's
  // callback points to it, but its window comes after the container's, in which it is created.
  std::unique_ptr<CToolbarDialog> toolbar = m_delegates.newToolbar();
  CToolbarDialog* bar = toolbar.get();
  auto container = std::make_unique<CGamePageContainer>(m_webContext, this, &m_login,
                                                        [bar] { bar->RefreshButtonStates(); });
  CGamePageContainer* game = container.get();
  game->Create(m_area);
  bar->Create(DialogTemplates::Get(DialogTemplates::kToolbar), game->GetWidget());
  game->AttachToolbar(bar->GetWidget());
  // A game opened while the toolbars are hidden starts with its own hidden.
  game->SetToolbarShown(m_toolbarsShown);
  ChildArea::Place(m_area, game->GetWidget(), m_pageArea);
  m_model.AddTab(key, true, &game->Page(), std::make_unique<CGameContents>(std::move(container), std::move(toolbar)));
  ShowCurrent();
  // Loading starts only once the tab is listed, because the page's loading state and title are
  // dropped when the model does not know the page.
  game->Page().Navigate(key);
}

// The tab goes at once; its page, out of sight, is let go and destroyed
// (with its window and toolbar) once it has.
void CGameTabs::CloseGame(const std::string& key) {
  const int index = m_model.Find(key);
  if (index < 0) return;
  CBrowserDialogBase* page = m_model.At(index).page;
  if (m_fullScreenPage == page) return AfterFullScreen([this, key] { CloseGame(key); });
  // Page and window are read before the entry is removed, since the index means nothing after
  // that.
  GtkWidget* window = PageWindow(index);
  // Keeps ShowCurrent from handling the window of the closed page as the one shown before.
  if (window == m_shown) m_shown = nullptr;
  std::optional<CTabStripModel::CEntry> closed = m_model.RemoveTab(key);
  gtk_widget_hide(window);
  // The page shown is shown again, and told so again.
  ShowCurrent();
  LetGo(page, std::move(closed->contents), {});
}

void CGameTabs::LetGo(CBrowserDialogBase* page, std::unique_ptr<CTabStripModel::CContents> contents,
                      std::function<void()> gone) {
  // The address identifies the contents in m_closing; an index would shift as other pages finish.
  CTabStripModel::CContents* held = contents.get();
  // Held before Close is called, because the page lives inside the contents and may report at
  // once.
  m_closing.push_back(std::move(contents));
  page->Close([this, held, gone = std::move(gone), alive = std::weak_ptr<int>(m_alive)] {
    // Not from within the page's own signal: destroyed from the main loop.
    RunSoon([this, held, gone, alive] {
      // The tabs may have been destroyed while this waited in the main loop. The weak pointer has
      // expired then, and this must not be touched.
      if (alive.expired()) return;
      // The page is destroyed before gone runs, so Closing() no longer counts it there.
      std::erase_if(m_closing, [held](const auto& closing) { return closing.get() == held; });
      if (gone) gone();
    });
  });
}

void CGameTabs::CloseAll(std::function<void()> closed) {
  if (m_fullScreenPage) return AfterFullScreen([this, closed = std::move(closed)] { CloseAll(closed); });
  // Counts the pages still to go and is shared by their callbacks: with three pages it falls 3, 2,
  // 1, 0, and closed runs at the last step, in whatever order they finish.
  auto left = std::make_shared<int>(m_model.Count());
  auto done = [left, closed = std::move(closed)] {
    if (--*left == 0 && closed) closed();
  };
  if (*left == 0) return done();
  while (m_model.Count() > 0) {
    // A copy, because the entry that holds the key is taken out of the model below.
    const std::string key = m_model.At(m_model.Count() - 1).key;
    CBrowserDialogBase* page = m_model.At(m_model.Count() - 1).page;
    std::optional<CTabStripModel::CEntry> closed = m_model.RemoveTab(key);
    LetGo(page, std::move(closed->contents), done);
  }
  // Safe to clear this late, as LetGo destroys nothing before the main loop runs again.
  m_shown = nullptr;
}

void CGameTabs::OnTabCloseClicked(const std::string& key) {
  // The answer comes later, when the tabs may have changed. The key still finds the right one, and
  // CloseGame ignores a key that is gone.
  m_closeQuestion = MessageBox::Ask(m_owner, kCloseQuestion, MessageBox::Buttons::YesNo, MessageBox::Icon::None,
                                    [this, key](MessageBox::Answer answer) {
                                      if (answer == MessageBox::Answer::Yes) CloseGame(key);
                                    });
}

void CGameTabs::SelectNext(int direction) {
  const int count = m_model.Count();
  if (count == 0) return;
  // In C++ the remainder of a negative number is negative, so count is added before the second
  // one. With three tabs, going back from 0 gives -1, then 2; going on from 2 gives 3, then 0.
  SelectIndex(((m_model.GetCurrentTab() + (direction > 0 ? 1 : -1)) % count + count) % count);
}

// A page that is already closed has no entry, so nothing happens for it. The loop ends with
// OpenGame, which may change the model.
void CGameTabs::ShowPage(CBrowserDialogBase* page) {
  for (int i = 0; i < m_model.Count(); ++i) {
    if (m_model.At(i).page != page) continue;
    if (m_delegates.showProgram) m_delegates.showProgram();
    OpenGame(m_model.At(i).key);
    return;
  }
}

void CGameTabs::SelectIndex(int index) {
  if (index >= 0 && index < m_model.Count()) OpenGame(m_model.At(index).key);
}

void CGameTabs::AskToCloseCurrent() {
  const CTabStripModel::CEntry* current = m_model.Current();
  if (current && current->closable) OnTabCloseClicked(current->key);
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

void CGameTabs::SetToolbarsShown(bool shown) {
  m_toolbarsShown = shown;
  for (int i = 0; i < m_model.Count(); ++i) {
    if (CGamePageContainer* container = ContentsOf(m_model.At(i)).Container()) container->SetToolbarShown(shown);
  }
}

void CGameTabs::ExitPageFullScreen() {
  if (m_fullScreenPage) m_fullScreenPage->ExitFullScreen();
}

void CGameTabs::ForgetPageFullScreen() {
  if (!m_fullScreenPage) return;
  g_message("A page did not leave its full screen; it is taken to have left");
  // Takes the same way as a real report, so the window is told and a waiting action still runs.
  OnPageFullScreen(m_fullScreenPage, false);
}

// Only the page shown may take the screen, and only where the window lets
// it.
bool CGameTabs::OnPageFullScreen(CBrowserDialogBase* page, bool fullScreen) {
  if (fullScreen) {
    // The delegate is asked last, only for the current page, since its yes already changes the
    // window. After a refusal nothing has been recorded.
    if (page != CurrentPage() || !m_delegates.pageFullScreen || !m_delegates.pageFullScreen(true)) return false;
    m_fullScreenPage = page;
    return true;
  }
  // A late or repeated report of leaving, such as one after ForgetPageFullScreen, changes nothing.
  if (page != m_fullScreenPage) return true;
  // Cleared before the action runs: OpenGame, CloseGame and CloseAll test it and would otherwise
  // wait again.
  m_fullScreenPage = nullptr;
  if (m_delegates.pageFullScreen) m_delegates.pageFullScreen(false);
  // The slot is emptied first, so the action may store a new one while it runs.
  if (std::function<void()> action = std::exchange(m_afterFullScreen, nullptr)) action();
  return true;
}

// A closed page may still report while it is being let go. FindPage then gives a negative index,
// and this and the two methods below ignore the report.
void CGameTabs::SetPageLoading(CBrowserDialogBase* page) {
  if (const int index = m_model.FindPage(page); index >= 0) m_model.SetTabLoading(m_model.At(index).key);
}

void CGameTabs::ClearPageTabText(CBrowserDialogBase* page) {
  if (const int index = m_model.FindPage(page); index >= 0) m_model.ClearTabText(m_model.At(index).key);
}

void CGameTabs::SetPageTitle(CBrowserDialogBase* page, const std::string& title) {
  if (const int index = m_model.FindPage(page); index >= 0) m_model.SetTabText(m_model.At(index).key, title);
}

// The copies keep the model's order, so CurrentTab() is an index into this list as well.
std::vector<ITabStripController::CTab> CGameTabs::Tabs() const {
  std::vector<CTab> tabs;
  for (int i = 0; i < m_model.Count(); ++i) {
    const CTabStripModel::CEntry& entry = m_model.At(i);
    tabs.push_back(CTab{entry.key, entry.closable, entry.text});
  }
  return tabs;
}
