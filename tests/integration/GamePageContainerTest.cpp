#include "ChildArea.h"
#include "GamePageContainer.h"
#include "MainLoop.h"
#include "PageFixture.h"
#include "ToolbarDialog.h"

namespace {

CRect AllocationIn(GtkWidget* widget, GtkWidget* container) {
  GtkAllocation child, parent;
  gtk_widget_get_allocation(widget, &child);
  gtk_widget_get_allocation(container, &parent);
  return CRect{child.x - parent.x, child.y - parent.y, child.width, child.height};
}

class GamePageContainerTest : public CPageFixture {};

TEST_F(GamePageContainerTest, ParksTheToolbarAboveUntilTheFirstResizeThenStacksThem) {
  m_server.AddPage("/game", "<title>Game</title>");
  CSoundOutput sound;
  CGamePageContainer container(*m_context,
                               std::make_unique<CToolbarDialog>("http://pay.example/", "http://help.example/", sound));
  container.m_gamePage.m_pMainDlg = &m_host;
  ASSERT_TRUE(container.Create(m_area));

  // Before any resize: the container's first size, the toolbar just above it.
  GtkWidget* area = container.GetWidget();
  EXPECT_EQ(ChildArea::PlacedRect(area, container.m_toolbar->GetWidget()), (CRect{0, -30, 476, 30}));
  EXPECT_EQ(ChildArea::PlacedRect(area, container.m_gamePage.GetWidget()), (CRect{0, 0, 476, 300}));
  EXPECT_EQ(container.m_toolbar->m_pPage, &container.m_gamePage);

  ChildArea::Place(m_area, area, CRect{0, 0, 800, 600});
  gtk_widget_show(area);
  gtk_widget_show(m_window.get());
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_allocated_height(container.m_gamePage.GetWidget()) == 570; }));
  EXPECT_EQ(AllocationIn(container.m_toolbar->GetWidget(), area), (CRect{0, 0, 800, 30}));
  EXPECT_EQ(AllocationIn(container.m_gamePage.GetWidget(), area), (CRect{0, 30, 800, 570}));

  // And again on every later resize.
  ChildArea::Place(m_area, area, CRect{0, 0, 640, 400});
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_allocated_height(container.m_gamePage.GetWidget()) == 370; }));
  EXPECT_EQ(AllocationIn(container.m_toolbar->GetWidget(), area), (CRect{0, 0, 640, 30}));
  EXPECT_EQ(AllocationIn(container.m_gamePage.GetWidget(), area), (CRect{0, 30, 640, 370}));

  // The game page is a page like any other.
  container.m_gamePage.Navigate(m_server.Url("/game"));
  EXPECT_TRUE(WaitFor(container.m_gamePage, "title:Game"));
}

}  // namespace
