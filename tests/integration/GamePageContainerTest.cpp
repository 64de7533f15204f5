#include "ChildArea.h"
#include "GamePageContainer.h"
#include "MainLoop.h"
#include "PageFixture.h"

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
  int shown = 0;
  CGamePageContainer container(*m_context, &m_host, &m_host, [&shown] { ++shown; });
  ASSERT_TRUE(container.Create(m_area));
  // A strip of the container's window, as a toolbar would make it.
  GtkWidget* area = container.GetWidget();
  GtkWidget* strip = gtk_drawing_area_new();
  ChildArea::Place(area, strip, CRect{});
  container.AttachToolbar(strip);

  // Before any resize: the container's first size, the toolbar just above it.
  EXPECT_EQ(ChildArea::PlacedRect(area, strip), (CRect{0, -30, 476, 30}));
  EXPECT_EQ(ChildArea::PlacedRect(area, container.Page().GetWidget()), (CRect{0, 0, 476, 300}));

  ChildArea::Place(m_area, area, CRect{0, 0, 800, 600});
  gtk_widget_show(area);
  gtk_widget_show(m_window.get());
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_allocated_height(container.Page().GetWidget()) == 570; }));
  EXPECT_EQ(AllocationIn(strip, area), (CRect{0, 0, 800, 30}));
  EXPECT_EQ(AllocationIn(container.Page().GetWidget(), area), (CRect{0, 30, 800, 570}));

  // And again on every later resize.
  ChildArea::Place(m_area, area, CRect{0, 0, 640, 400});
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_allocated_height(container.Page().GetWidget()) == 370; }));
  EXPECT_EQ(AllocationIn(strip, area), (CRect{0, 0, 640, 30}));
  EXPECT_EQ(AllocationIn(container.Page().GetWidget(), area), (CRect{0, 30, 640, 370}));

  // The game page is a page like any other; being shown, it tells its
  // container's toolbar.
  container.Page().Navigate(m_server.Url("/game"));
  EXPECT_TRUE(WaitFor(container.Page(), "title:Game"));
  container.Page().OnPageShown();
  EXPECT_EQ(shown, 1);
}

}  // namespace
