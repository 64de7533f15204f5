#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CaptionBarDelegate.h"
#include "DoublePress.h"
#include "GObjectRef.h"
#include "OwnerDrawDialog.h"
#include "Rect.h"
#include "TabStripController.h"

// The bar across the top of the borderless main window, standing in for its
// title bar: the avatar and the title, one tab per open page (drawn from
// the open pages' model through its controller), the system menu and the
// minimise, maximise/restore and close buttons. A drag on the bar moves the
// window (or resizes it near its edges); two presses at one spot within the
// double-click time ask for the window to be maximised or restored. The
// window's state is kept elsewhere: the bar shows it and asks for changes.
class CCaptionBar : public COwnerDrawDialog {
 public:
  enum : int {
    kIdAvatar = 1002,
    kIdTitle = 1003,
    kIdMenu = 1016,
    kIdMinimise = 1017,
    kIdMaximise = 1018,
    kIdClose = 1019,
    kIdRestoreLook = 1026,  // The maximise button's pictures while maximised.
    kMenuRefresh = 32779,
    kMenuOfficialSite = 32783,
    kMenuAbout = 32784,
  };
  // The command ids of tabs and their close buttons, lowest free first;
  // kNoFreeId once all are taken.
  static constexpr int kFirstTabId = 2000;
  static constexpr int kLastTabId = 2999;
  static constexpr int kNoFreeId = 3000;

  CCaptionBar(std::string officialSite, ICaptionBarDelegate& delegate, ITabStripController& tabs);
  ~CCaptionBar() override;

  int GetBackgroundImageId() const override { return 151; }
  void OnSize(int width, int height) override;

  // The tabs changed (opened, closed, switched, retitled): the strip is
  // drawn anew from its controller.
  void OnTabsChanged();

  // The title, measured and cut to widthLimit pixels.
  void SetTitle(const std::string& text, int widthLimit);
  // The avatar: a skin picture, or a decoded one.
  void SetAvatar(int resourceId);
  void SetAvatar(std::unique_ptr<CSkinImage> picture);
  // The maximise button's look: restore (the window is maximised) or
  // maximise.
  void SetRestoreLook(bool restoreLook);

  // Places the window buttons, the tabs and their close buttons, and the
  // system-menu button for the bar's width.
  void LayoutButtons();

  // What the bar shows, for those who look at it from outside.
  const CMagicButton& Title() const { return m_titleButton; }
  const CMagicButton& Avatar() const { return m_avatarButton; }
  const CMagicButton& MenuButton() const { return m_menuButton; }
  // The tab buttons, left to right, and a tab's close button (null for a
  // tab that cannot be closed).
  std::vector<const CMagicButton*> TabButtons() const;
  const CMagicButton* CloseButtonOf(int tabIndex) const;

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
  bool OnWindowButton(const GdkEventButton* event) override;
  bool OnWindowMotion(const GdkEventMotion* event) override;

 private:
  // The buttons that show one tab.
  struct CTabButtons {
    CMagicButton* tab = nullptr;    // The base owns it.
    CMagicButton* close = nullptr;  // The base owns it; null for the home tab.
  };
  // What a tab's command id stands for.
  struct CTabCommand {
    std::string key;
    bool close = false;
  };

  SkinText::CFont BoldFont() const;
  int NextFreeId() const;
  void ShowTab(const ITabStripController::CTab& tab, int index, bool current);
  void ShowSystemMenu();
  void BuildSystemMenu();
  void SetCursorFor(CPoint screen);
  static void OnMenuItemActivated(GtkMenuItem* item, gpointer self);

  const std::string m_officialSite;
  ICaptionBarDelegate& m_delegate;
  ITabStripController& m_tabStrip;
  CMagicButton m_avatarButton;
  CMagicButton m_titleButton;
  CMagicButton m_menuButton;
  std::vector<CMagicButton*> m_windowButtons;  // Close, maximise/restore, minimise; the base owns them.
  // The buttons of the tabs shown, by the tab's key, left to right in
  // m_tabOrder, and what their ids stand for.
  std::map<std::string, CTabButtons> m_tabButtons;
  std::vector<std::string> m_tabOrder;
  std::map<int, CTabCommand> m_tabCommands;
  CDoublePress m_doublePress;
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
