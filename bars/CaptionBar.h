#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CaptionBarDelegate.h"
#include "DoublePress.h"
#include "GObjectRef.h"
#include "MainWindowPlacement.h"
#include "OwnerDrawDialog.h"
#include "Rect.h"
#include "TabStripController.h"

// The bar across the top of the borderless main window, standing in for its
// title bar: the avatar and the title, one tab per open page (drawn from
// the open pages' model through its controller), the system menu and the
// minimise, maximise/restore and close buttons. A drag on the bar moves the
// window (or resizes it near its edges); two presses at one spot within the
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
    kMenuRefresh = 32779,
    kMenuOfficialSite = 32783,
    kMenuAbout = 32784,
  };
  // The avatar pictures of nobody logged in, and of a login whose picture
  // is on its way.
  static constexpr int kLoggedOutAvatar = 3000;
  static constexpr int kPendingAvatar = 3001;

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

  // Sizes the main window to the work area, saving its rectangle; brings a
  // minimised window back first.
  void Maximise();
  // Puts the saved rectangle back; a minimised window is only brought back.
  void Restore();
  int IsMaximised() const { return m_bMaximised; }

  // Places the window buttons, the tabs and their close buttons, and the
  // system-menu button for the bar's width.
  void LayoutButtons();

  // Where the bar sizes and moves the main window; the real toplevel unless
  // replaced.
  void SetPlacement(std::unique_ptr<IMainWindowPlacement> placement) { m_placement = std::move(placement); }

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

  SkinText::CFont BoldFont() const;
  void SetRestoreLook(bool restoreLook);
  CTabButtons& ButtonsFor(const ITabStripController::CTab& tab);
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
  // The buttons of the tabs shown, by the tab's id, left to right in
  // m_tabOrder.
  std::map<int, CTabButtons> m_tabButtons;
  std::vector<int> m_tabOrder;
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
