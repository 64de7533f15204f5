#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "GamePage.h"
#include "OwnedWidget.h"
#include "Rect.h"

// The window of one opened game: a 30-pixel strip (the game's toolbar)
// above its game page.
class CGamePageContainer {
 public:
  static constexpr int kToolbarHeight = 30;

  struct Layout {
    CRect toolbar;
    CRect page;
  };
  // Right after creation: the toolbar parked just above the visible area,
  // the page over the whole container.
  static Layout InitialLayout(int width, int height);
  // After every resize: the toolbar on top, the page below it. A container
  // lower than the toolbar gives the page a negative height.
  static Layout ResizedLayout(int width, int height);

  // The game page reports to mainDlg and login (either may be null).
  // onPageShown runs whenever the game is shown, so its toolbar can bring
  // what it mirrors up to date.
  CGamePageContainer(CWebContext& context, IBrowserHost* mainDlg, ILoginHost* login,
                     std::function<void()> onPageShown);
  ~CGamePageContainer();
  CGamePageContainer(const CGamePageContainer&) = delete;
  CGamePageContainer& operator=(const CGamePageContainer&) = delete;

  // Builds the container's window (template 130) in parentArea, a ChildArea
  // widget, then its game page.
  bool Create(GtkWidget* parentArea);
  // Places the toolbar, a widget of the container's window made by its
  // owner, who keeps it.
  void AttachToolbar(GtkWidget* toolbar);
  GtkWidget* GetWidget() const { return m_area.get(); }
  CGamePage& Page() { return m_gamePage; }

  // The game page was shown.
  void OnPageShown() const;
  // Shows the toolbar above the page, or gives the page the whole
  // container (the page's own full screen).
  void SetToolbarShown(bool shown);

 private:
  bool OnInitDialog();
  void OnSize(int width, int height);
  Layout CurrentLayout() const;

  // Declared first, so destroyed last: the page goes first, then the
  // container's own window.
  COwnedWidget m_area;
  const std::function<void()> m_onPageShown;
  GtkWidget* m_toolbar = nullptr;  // Owned by the toolbar's owner; placed in m_area.
  bool m_toolbarShown = true;
  bool m_resized = false;  // Sized by its parent at least once, to m_size.
  CPoint m_size;
  CGamePage m_gamePage;
};
