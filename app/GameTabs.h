#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BrowserHost.h"
#include "ModalDialog.h"
#include "Rect.h"
#include "TabStripController.h"
#include "TabStripModel.h"

class CBrowserDialogBase;
class CToolbarDialog;
class CWebContext;

// The open pages behind the caption bar's tab strip: the home page, then
// one game page (with its toolbar, in its container) per open game, at
// most five in all. It opens, switches and closes games, puts the pages'
// loading state and titles on their tabs, and is the one place that acts
// on a change of the current tab: the current page's window is shown,
// told so and given the keys, and the one shown before is hidden.
class CGameTabs : public ITabStripController, public IBrowserHost {
 public:
  struct CDelegates {
    // Makes each game's toolbar.
    std::function<std::unique_ptr<CToolbarDialog>()> newToolbar;
    // Runs after every change of the tabs (their number, texts, the
    // current one).
    std::function<void()> tabsChanged;
    // The page shown entered its own full screen (answering whether it
    // may), or it left it (by itself, or because another page was shown or
    // it was closed).
    std::function<bool(bool fullScreen)> pageFullScreen;
    // Brings the program up (from hidden, minimised or behind others).
    std::function<void()> showProgram;
  };

  // The pages report logins to login, which outlives the tabs. owner is
  // the window the boxes belong to.
  CGameTabs(CWebContext& webContext, ILoginHost& login, GtkWindow* owner, CDelegates delegates);
  ~CGameTabs();
  CGameTabs(const CGameTabs&) = delete;
  CGameTabs& operator=(const CGameTabs&) = delete;

  // Opens the home tab: its page in area (a ChildArea), at pageArea,
  // loading homeUrl. Games open in the same area.
  void OpenHome(const std::string& homeUrl, GtkWidget* area, const CRect& pageArea);
  // Places every page window at pageArea: they share it, and only the
  // current one is visible.
  void PlacePages(const CRect& pageArea);

  // Switches to the page of key, or opens a game for it: at most five
  // pages, the home page included; at the limit a box says so.
  void OpenGame(const std::string& key) override;
  // Closes the game of key; the tab to its left becomes current when it
  // was the current one. Its page is let go (CBrowserDialogBase::Close),
  // so it may save, and destroyed then.
  void CloseGame(const std::string& key);
  // Lets every page go, the home page included; closed runs once all are.
  void CloseAll(std::function<void()> closed);
  // The current page loads again and gets the keys: the toolbar's reload
  // and F5.
  void ReloadCurrent();
  // Every page loads again, the home page first: the system menu's "刷新".
  void ReloadAll();
  // Gives the keys to the current page, unless the focus is inside it.
  void FocusCurrent();
  // Switches to the tab after the current one (direction > 0) or before
  // it, round the strip ...
  void SelectNext(int direction);
  // ... or to the tab at index, if there is one.
  void SelectIndex(int index);
  // Asks to close the game shown, as its tab's close button does; the home
  // page cannot be closed.
  void AskToCloseCurrent();
  // Brings the current game's toolbar up to date with what it mirrors.
  void RefreshCurrentToolbar();
  // Shows the games' toolbars, or hides them (a page's own full screen).
  void SetToolbarsShown(bool shown);
  // Asks the page in its own full screen to leave it; it reports when it
  // has.
  void ExitPageFullScreen();
  // The page in its own full screen did not answer: it counts as out of
  // it.
  void ForgetPageFullScreen();

  const CTabStripModel& Model() const { return m_model; }
  // How many closed pages are still being let go.
  int Closing() const { return static_cast<int>(m_closing.size()); }
  // The window of the page at index (as in the model), or null.
  GtkWidget* PageWindow(int index) const;
  CBrowserDialogBase* CurrentPage() const;
  // The toolbar of the game at index, or null (the home page has none).
  CToolbarDialog* ToolbarAt(int index) const;

  // IBrowserHost
  void SetPageLoading(CBrowserDialogBase* page) override;
  void ClearPageTabText(CBrowserDialogBase* page) override;
  void SetPageTitle(CBrowserDialogBase* page, const std::string& title) override;
  bool OnPageFullScreen(CBrowserDialogBase* page, bool fullScreen) override;
  // Switches to the page's tab and brings the program up.
  void ShowPage(CBrowserDialogBase* page) override;

  // ITabStripController
  std::vector<CTab> Tabs() const override;
  int CurrentTab() const override { return m_model.GetCurrentTab(); }
  void OnTabClicked(const std::string& key) override { OpenGame(key); }
  // Asks "您是否确定退出当前页吗？" and closes the game on 是.
  void OnTabCloseClicked(const std::string& key) override;

 private:
  class CContents;
  class CHomeContents;
  class CGameContents;

  static const CContents& ContentsOf(const CTabStripModel::CEntry& entry);
  void OpenNewGame(const std::string& key);
  void ShowCurrent();
  // Runs action now, or once the page in its own full screen has left it.
  void AfterFullScreen(std::function<void()> action);
  // Holds contents until page (in them) has been let go, then destroys
  // them and runs gone.
  void LetGo(CBrowserDialogBase* page, std::unique_ptr<CTabStripModel::CContents> contents,
             std::function<void()> gone);

  CWebContext& m_webContext;
  ILoginHost& m_login;
  GtkWindow* const m_owner;  // Not owned.
  const CDelegates m_delegates;
  CTabStripModel m_model;
  GtkWidget* m_area = nullptr;   // Not owned: the main window's client area.
  CRect m_pageArea;
  GtkWidget* m_shown = nullptr;  // The page window shown; its entry owns it.
  CBrowserDialogBase* m_fullScreenPage = nullptr;  // In its own full screen; its entry owns it.
  std::function<void()> m_afterFullScreen;  // Waits for m_fullScreenPage to leave it.
  bool m_toolbarsShown = true;
  CModalDialog m_limitBox;
  CModalDialog m_closeQuestion;
  // The closed pages being let go.
  std::vector<std::unique_ptr<CTabStripModel::CContents>> m_closing;
  // Tells the main loop's callbacks whether the tabs are still there.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
