#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DoublePress.h"
#include "GObjectRef.h"
#include "MainWindowCommands.h"
#include "MainWindowPlacement.h"
#include "OwnerDrawDialog.h"
#include "Rect.h"

// The bar across the top of the borderless main window, standing in for its
// title bar: the avatar and the title, one tab per open page (the home page
// first, each game with a close button), the system menu and the minimise,
// maximise/restore and close buttons. A drag on the bar moves the window (or
// resizes it near its edges); two presses at one spot within the
// double-click time maximise it to the work area or restore it.
class CCaptionBar : public COwnerDrawDialog {
 public:
  enum : int {
    kIdAvatar = 1002,
    kIdTitle = 1003,
    kIdMenu = 1016,
    kIdMinimise = 1017,
    kIdMaximise = 1018,
    kIdClose = 1019,
    kFirstTabId = 2000,
    kLastTabId = 2999,
    kNoFreeId = 3000,
    kMenuRefresh = 32779,
    kMenuOfficialSite = 32783,
    kMenuAbout = 32784,
  };
  static constexpr const char* kLoadingText = "加载中...";
  static constexpr const char* kCloseQuestion = "您是否确定退出当前页吗？";
  static constexpr int kTabWidth = 150;
  static constexpr int kTabHeight = 32;
  static constexpr int kFirstTabLeft = 160;
  static constexpr int kTabPitch = 155;

  explicit CCaptionBar(std::string officialSite);
  ~CCaptionBar() override;

  int GetBackgroundImageId() const override { return 151; }
  void OnSize(int width, int height) override;

  // Appends a tab for key and makes it current; a key that has a tab
  // already makes that tab current instead. Keys compare case-sensitively.
  void AddTab(const std::string& key, bool closable);
  // Removes the key's tab and its close button; the tab to its left becomes
  // current when it was the current one.
  void RemoveTab(const std::string& key);
  void SelectTab(const std::string& key);
  void SetTabLoading(const std::string& key);
  void ClearTabText(const std::string& key);
  void SetTabText(const std::string& key, const std::string& text);
  int GetCurrentTab() const { return m_currentTab; }

  // Sizes the main window to the work area, saving its rectangle; brings a
  // minimised window back first.
  void Maximise();
  // Puts the saved rectangle back; a minimised window is only brought back.
  void Restore();
  int IsMaximised() const { return m_bMaximised; }

  // Places the window buttons, the tabs and their close buttons, and the
  // system-menu button for the bar's width.
  void LayoutButtons();

  // The tab buttons, left to right, and the close button of a tab (null
  // for the home tab).
  const std::vector<CMagicButton*>& Tabs() const { return m_tabs; }
  CMagicButton* CloseButtonOf(const CMagicButton* tab) const;
  const std::vector<std::string>& TabKeys() const { return m_tabKeys; }

  // Where the bar sizes and moves the main window; the real toplevel unless
  // replaced.
  void SetPlacement(std::unique_ptr<IMainWindowPlacement> placement) { m_placement = std::move(placement); }

  // Non-owning; set by the main window right after creation.
  IMainWindowCommands* m_pMainDlg = nullptr;

  CMagicButton m_avatarButton;
  CMagicButton m_titleButton;
  CMagicButton m_menuButton;

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
  bool OnWindowButton(const GdkEventButton* event) override;
  bool OnWindowMotion(const GdkEventMotion* event) override;

 private:
  int FindTab(const std::string& key) const;
  int NextFreeId() const;
  SkinText::CFont BoldFont() const;
  void SetRestoreLook(bool restoreLook);
  void OnTabCommand(int id);
  void ShowSystemMenu();
  void BuildSystemMenu();
  void SetCursorFor(CPoint screen);
  static void OnMenuItemActivated(GtkMenuItem* item, gpointer self);

  const std::string m_officialSite;
  std::vector<CMagicButton*> m_windowButtons;  // Close, maximise/restore, minimise; the base owns them.
  std::vector<CMagicButton*> m_tabs;           // The base owns them.
  std::vector<std::string> m_tabKeys;
  std::map<int, CMagicButton*> m_closeButtons;  // By tab id; the base owns them.
  int m_currentTab = -1;
  int m_bMaximised = 0;
  CRect m_restoreRect;
  CDoublePress m_doublePress;
  std::unique_ptr<IMainWindowPlacement> m_placement;
  CGObjectRef<GtkWidget> m_systemMenu;

  // A press that becomes a drag of the window once the pointer moves.
  struct CPendingPress {
    bool active = false;
    CPoint screen;
    int button = 0;
    uint32_t time = 0;
  };
  CPendingPress m_press;
  bool m_swallowRelease = false;
};
