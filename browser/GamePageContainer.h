#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "OwnedWidget.h"
#include "GamePage.h"
#include "PageToolbar.h"
#include "Rect.h"

// The window of one opened game: its 30-pixel toolbar above its game page.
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

  // The toolbar is constructed by the caller and belongs to the container.
  CGamePageContainer(CWebContext& context, std::unique_ptr<CPageToolbar> toolbar);
  ~CGamePageContainer();
  CGamePageContainer(const CGamePageContainer&) = delete;
  CGamePageContainer& operator=(const CGamePageContainer&) = delete;

  // Builds the container's window (template 130) in parentArea, a ChildArea
  // widget, then its toolbar and game page. Set both back pointers first.
  bool Create(GtkWidget* parentArea);
  GtkWidget* GetWidget() const { return m_area.get(); }

 private:
  // Declared first, so destroyed last: the page goes first, then the
  // toolbar, then the container's own window.
  COwnedWidget m_area;

 public:
  std::unique_ptr<CPageToolbar> m_toolbar;
  CGamePage m_gamePage;

 private:
  bool OnInitDialog();
  void OnSize(int width, int height);
};
