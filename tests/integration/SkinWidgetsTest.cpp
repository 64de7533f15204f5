// The skinned widgets in real windows: owner-drawn menu cells in a shown
// menu, and a bar driven by the real pointer.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "BottomBar.h"
#include "ChildArea.h"
#include "CustomMenu.h"
#include "MainLoop.h"
#include "OwnedWidget.h"
#include "PageFixture.h"

namespace {

TEST(SkinWidgetsTest, OwnerDrawnMenuItemsAreCellsOf150By30) {
  COwnedWidget window(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_default_size(GTK_WINDOW(window.get()), 300, 200);
  gtk_widget_show(window.get());
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(window.get()); }));

  GtkWidget* menu = CCustomMenu::NewMenu();
  // Takes a reference of the test's own, so the menu outlives gtk_widget_destroy until the unref
  // at the end.
  g_object_ref_sink(menu);
  GtkWidget* first = CCustomMenu::NewItem(32790, "清理浏览器缓存");
  // Far wider than a cell when drawn, so the width of 150 below shows that a label does not
  // stretch its item.
  GtkWidget* second = CCustomMenu::NewItem(32791, "清理浏览器Cookie（一个很长很长很长的标签）");
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), first);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), second);
  gtk_menu_popup_at_widget(GTK_MENU(menu), window.get(), GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  // GTK reports a width of 1 before a widget has been laid out, so being mapped is not enough to
  // measure it.
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(second) && gtk_widget_get_allocated_width(second) > 1; }));

  for (GtkWidget* item : {first, second}) {
    EXPECT_EQ(gtk_widget_get_allocated_width(item), 150);
    EXPECT_EQ(gtk_widget_get_allocated_height(item), 30);
  }
  EXPECT_EQ(CCustomMenu::CommandOf(first), 32790);
  EXPECT_EQ(CCustomMenu::CommandOf(second), 32791);
  gtk_menu_popdown(GTK_MENU(menu));
  gtk_widget_destroy(menu);
  g_object_unref(menu);
}

TEST(SkinWidgetsTest, TheRealPointerHoversAndClicksABarsButtons) {
  COwnedWidget window(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_default_size(GTK_WINDOW(window.get()), 600, 36);
  GtkWidget* area = ChildArea::New();
  gtk_container_add(GTK_CONTAINER(window.get()), area);
  int hides = 0;
  CBottomBar bar("www.orvane.example", [&hides] { ++hides; });
  bar.Create(DialogTemplates::Get(DialogTemplates::kBottomBar), area);
  ChildArea::Place(area, bar.GetWidget(), CRect{0, 0, 600, 36});
  gtk_widget_show_all(window.get());
  gtk_window_present(GTK_WINDOW(window.get()));
  // The click needs an active window, and the button's place is known only once the bar has its
  // full width of 600.
  ASSERT_TRUE(RunUntil([&] { return gtk_window_is_active(GTK_WINDOW(window.get())) && bar.ClientRect().width == 600; }));

  CMagicButton* hide = bar.FindButton(CBottomBar::kIdHide);
  // The button's middle is counted from its own corner, then mapped to the screen, because xdotool
  // moves the pointer in screen coordinates.
  const CPoint centre = hide->MapOffsetToScreen(CPoint{hide->Rect().width / 2, hide->Rect().height / 2});
  XdoTool({"mousemove", std::to_string(centre.x), std::to_string(centre.y)});
  // Waits until the bar has noticed the pointer, so that the click lands on a button already under
  // it.
  ASSERT_TRUE(RunUntil([&] { return bar.HoverButton() == hide; }));
  XdoTool({"click", "1"});
  ASSERT_TRUE(RunUntil([&] { return hides == 1; }));

  // Off the bar, the hover mark goes at once.
  const CPoint away = bar.ClientToScreen(CPoint{300, 200});
  // The point is 200 down from the top of a bar only 36 high, so well below it.
  XdoTool({"mousemove", std::to_string(away.x), std::to_string(away.y)});
  EXPECT_TRUE(RunUntil([&] { return bar.HoverButton() == nullptr; }));
}

}  // namespace
