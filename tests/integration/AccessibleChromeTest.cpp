// The caption bar as assistive technology reads it, through ATK in the
// program's own process: its buttons as objects with roles, names, states
// and a click, the tabs inside a page-tab list, and a tree that follows
// tabs coming and going.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "CaptionBar.h"
#include "CaptionBarRecorders.h"
#include "ChildArea.h"
#include "FrameHitTest.h"
#include "GObjectRef.h"
#include "MainLoop.h"
#include "OwnedWidget.h"

namespace {

// ATK hands over a new reference to the child here, so it is adopted rather than retained; taking
// another one would leak the object on every lookup.
CGObjectRef<AtkObject> ChildOf(AtkObject* parent, int index) {
  return CGObjectRef<AtkObject>::Adopt(atk_object_ref_accessible_child(parent, index));
}

// The state set comes back as a reference of the caller's own, so the answer is copied out before
// the set is released.
bool Has(AtkObject* object, AtkStateType state) {
  AtkStateSet* set = atk_object_ref_state_set(object);
  const bool has = atk_state_set_contains_state(set, state);
  g_object_unref(set);
  return has;
}

// The object and its children, one a line, indented by depth: role, name,
// the checked and selected states, and the actions.
std::string Tree(AtkObject* object, int depth = 0) {
  // An object may have no name, and a null pointer cannot be appended to a string, so such an
  // object prints its role and a trailing space.
  std::string line = std::string(2 * depth, ' ') + atk_role_get_name(atk_object_get_role(object)) + " " +
                     (atk_object_get_name(object) ? atk_object_get_name(object) : "");
  if (Has(object, ATK_STATE_CHECKED)) line += " [checked]";
  if (Has(object, ATK_STATE_SELECTED)) line += " [selected]";
  // Objects without the action interface, like the label, get no parentheses at all; the test's
  // expected text relies on that.
  if (ATK_IS_ACTION(object)) {
    for (int i = 0; i < atk_action_get_n_actions(ATK_ACTION(object)); ++i) {
      line += std::string(" (") + atk_action_get_name(ATK_ACTION(object), i) + ")";
    }
  }
  std::string tree = line + "\n";
  for (int i = 0; i < atk_object_get_n_accessible_children(object); ++i) {
    // The temporary reference from ChildOf lives until the whole statement ends, so the child
    // stays held during the recursion below it.
    tree += Tree(ChildOf(object, i).get(), depth + 1);
  }
  return tree;
}

// The first object under root with that role and name.
AtkObject* Find(AtkObject* root, AtkRole role, const std::string& name) {
  // The search goes depth first and compares each child before that child's own descendants. The
  // root itself is not compared, and the two equal close buttons inside tabs can only be told
  // apart by starting at their tab.
  for (int i = 0; i < atk_object_get_n_accessible_children(root); ++i) {
    CGObjectRef<AtkObject> child = ChildOf(root, i);
    const char* childName = atk_object_get_name(child.get());
    // The result is borrowed: the local reference is dropped on return, so the pointer lasts only
    // while the tree keeps the object. Tests that look at an object after its tab or bar has gone
    // retain it first.
    if (atk_object_get_role(child.get()) == role && childName && childName == name) return child.get();
    if (AtkObject* found = Find(child.get(), role, name)) return found;
  }
  return nullptr;
}

// Signals a reader hears from one object, as "signal detail".
class CHeard {
 public:
  // The object is retained so that the handlers can still be disconnected after the bar has let go
  // of it. The handlers hold this as a raw pointer, so the listener must stay where it was
  // constructed.
  CHeard(AtkObject* object) : m_object(CGObjectRef<AtkObject>::Retain(object)) {
    m_ids.push_back(g_signal_connect(object, "children-changed", G_CALLBACK(OnChildren), this));
    m_ids.push_back(g_signal_connect(object, "state-change", G_CALLBACK(OnState), this));
    m_ids.push_back(g_signal_connect(object, "property-change::accessible-name", G_CALLBACK(OnName), this));
  }
  ~CHeard() {
    // A handler left connected would write into the lines of a destroyed listener, since the
    // object can outlive it.
    for (gulong id : m_ids) g_signal_handler_disconnect(m_object.get(), id);
  }
  std::vector<std::string> lines;

 private:
  static void OnChildren(AtkObject* object, guint index, gpointer child, CHeard* self) {
    // The handler's arguments carry only the index and the child. Whether it was an add or a
    // remove is the signal's detail, read from the emission in progress, which gives lines like
    // "remove 1 贪吃蛇".
    const GSignalInvocationHint* hint = g_signal_get_invocation_hint(object);
    self->lines.push_back(std::string(g_quark_to_string(hint->detail)) + " " + std::to_string(index) + " " +
                          atk_object_get_name(ATK_OBJECT(child)));
  }
  static void OnState(AtkObject*, const char* state, gboolean on, CHeard* self) {
    self->lines.push_back(std::string(state) + (on ? " on" : " off"));
  }
  static void OnName(AtkObject* object, gpointer, CHeard* self) {
    self->lines.push_back(std::string("name ") + atk_object_get_name(object));
  }

  CGObjectRef<AtkObject> m_object;
  std::vector<gulong> m_ids;
};

class AccessibleChromeTest : public testing::Test {
 protected:
  void SetUp() override {
    gtk_window_set_default_size(GTK_WINDOW(m_window.get()), 1024, 60);
    gtk_container_add(GTK_CONTAINER(m_window.get()), m_area);
    // The flag in the middle goes with a close button: the expected tree has one under the two
    // games, marked true, and none under 大厅, marked false.
    m_strip.tabs = {{"", false, "大厅"}, {"snake", true, "贪吃蛇"}, {"bricks", true, "打砖块"}};
    m_strip.current = 1;
    m_bar = std::make_unique<CCaptionBar>("www.orvane.example", m_strip, m_strip);
    m_bar->Create(DialogTemplates::Get(DialogTemplates::kCaptionBar), m_area);
    m_strip.bar = m_bar.get();
    ChildArea::Place(m_area, m_bar->GetWidget(), CRect{0, 0, 1024, 60});
    gtk_window_move(GTK_WINDOW(m_window.get()), 100, 200);
    gtk_widget_show_all(m_window.get());
    // Mapping, sizing and moving happen asynchronously. The tests compare screen positions, so
    // they must not start before the bar is 1024 wide with its origin at 100, 200; until there is
    // a GdkWindow, x and y stay 0 and the wait goes on.
    ASSERT_TRUE(RunUntil([&] {
      int x = 0, y = 0;
      if (GdkWindow* window = gtk_widget_get_window(m_bar->GetWidget())) gdk_window_get_origin(window, &x, &y);
      return gtk_widget_get_mapped(m_bar->GetWidget()) && m_bar->ClientRect().width == 1024 && x == 100 && y == 200;
    }));
  }
  AtkObject* Bar() const { return gtk_widget_get_accessible(m_bar->GetWidget()); }
  // Looked up anew at every call, and null if the list is not in the tree.
  AtkObject* TabList() const { return Find(Bar(), ATK_ROLE_PAGE_TAB_LIST, "已打开的页面"); }

  // A window the window manager leaves where it is put.
  COwnedWidget m_window{gtk_window_new(GTK_WINDOW_POPUP)};
  GtkWidget* m_area = ChildArea::New();  // Owned by m_window.
  // The window's side of the maximise button: it toggles, and the bar
  // shows the state.
  class CTogglingStrip : public CRecordingStrip {
   public:
    CCaptionBar* bar = nullptr;
    bool maximised = false;
    // The base class records the call first; then the bar is told the new state, which turns the
    // accessible name from 最大化 into 还原.
    void OnMaximiseToggled() override {
      CRecordingStrip::OnMaximiseToggled();
      maximised = !maximised;
      bar->SetRestoreLook(maximised);
    }
  };

  CTogglingStrip m_strip;
  // Declared last and so destroyed first, while the strip and the window it was given still exist.
  std::unique_ptr<CCaptionBar> m_bar;
};

TEST_F(AccessibleChromeTest, ReadsTheButtonsLeftToRightWithTheTabsInAPageTabList) {
  m_bar->OnTabsChanged();
  EXPECT_EQ(Tree(Bar()),
            "panel 标题栏\n"
            "  push button 头像 (click)\n"
            "  label Orvane\n"
            "  page tab list 已打开的页面\n"
            "    page tab 大厅 (click)\n"
            "    page tab 贪吃蛇 [checked] [selected] (click)\n"
            "      push button 关闭标签页 (click)\n"
            "    page tab 打砖块 (click)\n"
            "      push button 关闭标签页 (click)\n"
            "  push button 菜单 (click)\n"
            "  push button 最小化 (click)\n"
            "  push button 最大化 (click)\n"
            "  push button 关闭 (click)\n");

  // Each is where its button is drawn, on the screen and in its window.
  int barX = 0, barY = 0, unused = 0;
  // Screen positions are taken relative to the bar's own, so they can be compared with the same
  // rectangles as the window positions.
  atk_component_get_extents(ATK_COMPONENT(Bar()), &barX, &barY, &unused, &unused, ATK_XY_SCREEN);
  AtkObject* close = Find(Bar(), ATK_ROLE_PUSH_BUTTON, "关闭");
  AtkObject* tab = Find(Bar(), ATK_ROLE_PAGE_TAB, "打砖块");
  // The close button ends at 991 + 33 = 1024, the bar's right edge, and the tab reaches down to 28
  // + 32 = 60, its bottom edge.
  for (const auto& [object, rect] : {std::pair{close, CRect{991, 0, 33, 17}}, {tab, CRect{470, 28, 150, 32}}}) {
    int x = 0, y = 0, width = 0, height = 0;
    atk_component_get_extents(ATK_COMPONENT(object), &x, &y, &width, &height, ATK_XY_SCREEN);
    EXPECT_EQ((CRect{x - barX, y - barY, width, height}), rect) << atk_object_get_name(object);
    atk_component_get_extents(ATK_COMPONENT(object), &x, &y, &width, &height, ATK_XY_WINDOW);
    EXPECT_EQ((CRect{x, y, width, height}), rect) << atk_object_get_name(object);
  }
  // Each child knows its place.
  EXPECT_EQ(atk_object_get_index_in_parent(tab), 2);
  EXPECT_EQ(atk_object_get_parent(tab), TabList());
  EXPECT_TRUE(Has(tab, ATK_STATE_SHOWING));
  EXPECT_TRUE(Has(tab, ATK_STATE_SELECTABLE));
}

TEST_F(AccessibleChromeTest, ClicksRunTheButtonsCommands) {
  m_bar->OnTabsChanged();
  AtkObject* tab = Find(Bar(), ATK_ROLE_PAGE_TAB, "打砖块");
  ASSERT_TRUE(atk_action_do_action(ATK_ACTION(tab), 0));
  // Child 0 of a game's tab is its close button, so this asks to close the game, while the next
  // line closes the window.
  ASSERT_TRUE(atk_action_do_action(ATK_ACTION(ChildOf(tab, 0).get()), 0));
  ASSERT_TRUE(atk_action_do_action(ATK_ACTION(Find(Bar(), ATK_ROLE_PUSH_BUTTON, "关闭")), 0));
  // Queued, as the mouse's clicks are: the reader is answered first.
  EXPECT_TRUE(m_strip.reports.empty());
  // The commands run only once the main loop does, and in the order of the clicks.
  EXPECT_TRUE(RunUntil([&] { return m_strip.reports.size() == 3; }));
  EXPECT_EQ(m_strip.reports, (std::vector<std::string>{"tab bricks", "close bricks", "close window"}));
  // Click is the only action, at index 0, so index 1 must be refused.
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(tab), 1));

  // The maximise button is read as what it does now.
  CHeard heard(Find(Bar(), ATK_ROLE_PUSH_BUTTON, "最大化"));
  // The old name still finds the button, because the name changes only when the queued click runs.
  ASSERT_TRUE(atk_action_do_action(ATK_ACTION(Find(Bar(), ATK_ROLE_PUSH_BUTTON, "最大化")), 0));
  ASSERT_TRUE(RunUntil([&] { return m_strip.maximised; }));
  EXPECT_EQ(heard.lines, std::vector<std::string>{"name 还原"});
}

TEST_F(AccessibleChromeTest, TheTabListFollowsTabsComingGoingAndSwitching) {
  m_bar->OnTabsChanged();
  CHeard list(TabList());
  // Retained because the tab is about to leave the tree, and its object is examined afterwards.
  CGObjectRef<AtkObject> snake = CGObjectRef<AtkObject>::Retain(Find(Bar(), ATK_ROLE_PAGE_TAB, "贪吃蛇"));
  CGObjectRef<AtkObject> bricks = CGObjectRef<AtkObject>::Retain(Find(Bar(), ATK_ROLE_PAGE_TAB, "打砖块"));
  CHeard bricksHeard(bricks.get());

  // The current game closes: its tab goes, the next one moves left and is
  // the current one.
  m_strip.tabs.erase(m_strip.tabs.begin() + 1);
  // The index stays 1 but now means 打砖块, so the change of current tab has to be noticed by tab and
  // not by number.
  m_strip.current = 1;
  m_bar->OnTabsChanged();
  // The index in the signal is the one the tab had before it went.
  EXPECT_EQ(list.lines, std::vector<std::string>{"remove 1 贪吃蛇"});
  EXPECT_TRUE(Has(snake.get(), ATK_STATE_DEFUNCT));
  // A defunct tab keeps its last name but loses its actions and its children.
  EXPECT_STREQ(atk_object_get_name(snake.get()), "贪吃蛇");
  EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(snake.get())), 0);
  EXPECT_EQ(atk_object_get_n_accessible_children(snake.get()), 0);
  EXPECT_EQ(bricksHeard.lines, (std::vector<std::string>{"checked on", "selected on"}));
  EXPECT_EQ(atk_object_get_index_in_parent(bricks.get()), 1);

  // A game opens, and is retitled once its page has a title.
  list.lines.clear();
  bricksHeard.lines.clear();
  m_strip.tabs.push_back({"rocks", true, "加载中"});
  m_strip.current = 2;
  m_bar->OnTabsChanged();
  m_strip.tabs[2].text = "躲避陨石";
  m_bar->OnTabsChanged();
  // Only one add is heard for two updates: the new title renames the existing object instead of
  // replacing it.
  EXPECT_EQ(list.lines, std::vector<std::string>{"add 2 加载中"});
  EXPECT_EQ(bricksHeard.lines, (std::vector<std::string>{"checked off", "selected off"}));
  AtkObject* opened = ChildOf(TabList(), 2).get();
  EXPECT_STREQ(atk_object_get_name(opened), "躲避陨石");
  EXPECT_TRUE(Has(opened, ATK_STATE_SELECTED));
  EXPECT_EQ(atk_object_get_n_accessible_children(opened), 1);
  EXPECT_EQ(atk_object_get_n_accessible_children(TabList()), 3);
}

TEST_F(AccessibleChromeTest, WhatAReaderStillHoldsWhenTheBarGoesIsDefunct) {
  m_bar->OnTabsChanged();
  CGObjectRef<AtkObject> close = CGObjectRef<AtkObject>::Retain(Find(Bar(), ATK_ROLE_PUSH_BUTTON, "关闭"));
  CGObjectRef<AtkObject> list = CGObjectRef<AtkObject>::Retain(TabList());
  // The bar is destroyed while the two references keep its objects alive, as a slow reader would.
  m_bar.reset();
  for (AtkObject* object : {close.get(), list.get()}) {
    EXPECT_TRUE(Has(object, ATK_STATE_DEFUNCT));
    EXPECT_EQ(atk_object_get_n_accessible_children(object), 0);
  }
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(close.get()), 0));
}

}  // namespace
