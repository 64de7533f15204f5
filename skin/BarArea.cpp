/*
 * Defines two GObject types: the drawing area a bar paints into, and the accessible that GTK
 * creates for it when one is first asked for. The accessible keeps a tree with a node for each
 * exposed button and a list node for the tabs. Sync brings that tree in line with the bar: it
 * matches nodes to buttons, works out the children each object should have, replaces the lists,
 * and then refreshes the nodes. Area and tree each hold a bar pointer, and once the tree's is
 * cleared Sync does nothing.
 */
#include "BarArea.h"

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "AccessibleChildren.h"
#include "AccessibleNode.h"
#include "OwnerDrawDialog.h"

namespace {

// The area.

struct OrvaneBarArea {
  GtkDrawingArea parent;
  COwnerDrawDialog* bar;  // Null once the bar went.
  AtkObject* accessible;  // Weak: null until asked for, and after it went.
};

struct OrvaneBarAreaClass {
  GtkDrawingAreaClass parentClass;
};

// The area's accessible: the bar's buttons as its children.

struct CBarTree {
  explicit CBarTree(AtkObject* self) : children(self) {}
  COwnerDrawDialog* bar = nullptr;  // Null once the bar or the area went.
  CAccessibleChildren children;
  // Keyed by the button's address, which MatchNodes compares without looking inside the button.
  std::map<const CMagicButton*, CGObjectRef<AtkObject>> nodes;
  CGObjectRef<AtkObject> tabList;
};

struct OrvaneBarAccessible {
  GtkWidgetAccessible parent;
  CBarTree* tree;
};

struct OrvaneBarAccessibleClass {
  GtkWidgetAccessibleClass parentClass;
};

GType orvane_bar_area_get_type();
GType orvane_bar_accessible_get_type();
G_DEFINE_TYPE(OrvaneBarArea, orvane_bar_area, GTK_TYPE_DRAWING_AREA)
G_DEFINE_TYPE(OrvaneBarAccessible, orvane_bar_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)

OrvaneBarArea* AsArea(gpointer widget) {
  return G_TYPE_CHECK_INSTANCE_CAST(widget, orvane_bar_area_get_type(), OrvaneBarArea);
}

CBarTree& TreeOf(gpointer accessible) {
  return *G_TYPE_CHECK_INSTANCE_CAST(accessible, orvane_bar_accessible_get_type(), OrvaneBarAccessible)->tree;
}

// Objects with the place they are read at.
using CPlacedObjects = std::vector<std::pair<CRect, AtkObject*>>;

// Left to right, then top to bottom, as the bar is read.
bool ReadsBefore(const CRect& a, const CRect& b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); }

// Sorts by x first, so (10, 30) comes before (20, 0). The sort is stable: entries at the same
// place keep the bar's order, and an unchanged bar gives the same sequence each time.
void SortByPlace(CPlacedObjects& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return ReadsBefore(a.first, b.first); });
}

std::vector<AtkObject*> ObjectsOf(const CPlacedObjects& entries) {
  std::vector<AtkObject*> objects;
  for (const auto& entry : entries) objects.push_back(entry.second);
  return objects;
}

void DescribeBar(AtkObject* self, const COwnerDrawDialog& bar) {
  const AtkRole role = AccessibleNode::ToAtkRole(bar.AccessibleRoleOfBar());
  if (atk_object_get_role(self) != role) atk_object_set_role(self, role);
  const char* name = atk_object_get_name(self);
  if (!name || bar.AccessibleNameOfBar() != name) atk_object_set_name(self, bar.AccessibleNameOfBar().c_str());
}

// Makes a node for each exposed button that has none, and the tab list if
// there are tabs; gives back the nodes of buttons no longer exposed.
std::vector<CGObjectRef<AtkObject>> MatchNodes(CBarTree& t, const std::vector<const CMagicButton*>& exposed) {
  // These references keep the nodes alive after they leave the map, until Sync has detached them.
  std::vector<CGObjectRef<AtkObject>> gone;
  for (auto it = t.nodes.begin(); it != t.nodes.end();) {
    if (std::find(exposed.begin(), exposed.end(), it->first) != exposed.end()) {
      ++it;
      continue;
    }
    gone.push_back(it->second);
    // Erasing gives the next iterator, so the loop steps forward itself only for entries it keeps.
    it = t.nodes.erase(it);
  }
  for (const CMagicButton* button : exposed) {
    if (!t.nodes.count(button)) t.nodes[button] = AccessibleNode::ForButton(*t.bar, *button);
    // Must exist before WantedChildren runs, which puts tabs under it without checking.
    if (button->AccRole() == AccessibleRole::PageTab && !t.tabList) t.tabList = AccessibleNode::ForTabList(*t.bar);
  }
  return gone;
}

// The children each object is to have, in reading order: each button under
// its container, a tab under the tab list, the others and the tab list
// (where its first tab is) under the bar.
std::map<AtkObject*, CPlacedObjects> WantedChildren(AtkObject* self, CBarTree& t,
                                                    const std::vector<const CMagicButton*>& exposed) {
  std::map<AtkObject*, CPlacedObjects> wanted;
  CRect firstTab;
  bool anyTab = false;
  for (const CMagicButton* button : exposed) {
    AtkObject* parent = self;
    // A container counts only when it has a node itself; under a hidden one the button falls back
    // to the tab list or the bar. Testing this first keeps a tab that is read inside another
    // button out of the tab list.
    if (button->AccContainer() && t.nodes.count(button->AccContainer())) {
      parent = t.nodes[button->AccContainer()].get();
    } else if (button->AccRole() == AccessibleRole::PageTab) {
      parent = t.tabList.get();
      // Keeps the place that reads first, whatever order the bar lists its tabs in: tabs at x 80
      // and then x 20 leave 20.
      if (!anyTab || ReadsBefore(button->Rect(), firstTab)) firstTab = button->Rect();
      anyTab = true;
    }
    wanted[parent].emplace_back(button->Rect(), t.nodes[button].get());
  }
  // Added before the sort, so the list takes its first tab's place. Buttons at x 0 and 90 with
  // tabs at 20 and 50 give the bar three children: button, tab list, button.
  if (anyTab) wanted[self].emplace_back(firstTab, t.tabList.get());
  for (auto& [parent, entries] : wanted) SortByPlace(entries);
  return wanted;
}

// Brings the children in line with the bar's buttons.
void Sync(AtkObject* self) {
  CBarTree& t = TreeOf(self);
  if (!t.bar) return;
  DescribeBar(self, *t.bar);
  std::vector<const CMagicButton*> exposed;
  for (const CMagicButton* button : t.bar->Buttons()) {
    if (button->AccRole() != AccessibleRole::Hidden) exposed.push_back(button);
  }
  // Has to come before WantedChildren, which looks up a node for every exposed button.
  const std::vector<CGObjectRef<AtkObject>> gone = MatchNodes(t, exposed);
  std::map<AtkObject*, CPlacedObjects> wanted = WantedChildren(self, t, exposed);

  t.children.Replace(ObjectsOf(wanted[self]));
  for (const auto& [button, node] : t.nodes) {
    // Indexing the map yields an empty entry for a node with no wanted children, which clears any
    // it had before.
    AccessibleNode::ChildrenOf(node.get()).Replace(ObjectsOf(wanted[node.get()]));
  }
  if (t.tabList) {
    const CPlacedObjects& tabs = wanted[t.tabList.get()];
    AccessibleNode::ChildrenOf(t.tabList.get()).Replace(ObjectsOf(tabs));
    // A list without tabs is detached and dropped. A detached node is never tied to a bar again,
    // so tabs that come later get a new list.
    if (tabs.empty()) {
      AccessibleNode::Detach(t.tabList.get());
      t.tabList.Reset();
    }
  }
  for (const CGObjectRef<AtkObject>& node : gone) AccessibleNode::Detach(node.get());
  for (const auto& [button, node] : t.nodes) AccessibleNode::Refresh(node.get());
  // Comes after the lists are replaced because a tab list takes its bounds, and so whether it is
  // showing, from its children. A new one has none when it is created and would otherwise stay
  // recorded as not showing.
  if (t.tabList) AccessibleNode::Refresh(t.tabList.get());
}

// Every child goes defunct; the bar is no longer read.
void DetachAll(AtkObject* self) {
  CBarTree& t = TreeOf(self);
  // Forget and WidgetUnset can both lead here; the second call finds the bar gone and returns.
  if (!t.bar) return;
  // Cleared before anything is announced, so a Sync that comes in meanwhile returns at once.
  t.bar = nullptr;
  for (const auto& [button, node] : t.nodes) AccessibleNode::Detach(node.get());
  if (t.tabList) AccessibleNode::Detach(t.tabList.get());
  // Each child holds its parent: letting them go leaves no cycle behind.
  t.children.Replace({});
  t.nodes.clear();
  t.tabList.Reset();
}

void orvane_bar_accessible_init(OrvaneBarAccessible* self) { self->tree = new CBarTree(ATK_OBJECT(self)); }

void FinalizeAccessible(GObject* object) {
  delete &TreeOf(object);
  G_OBJECT_CLASS(orvane_bar_accessible_parent_class)->finalize(object);
}

void Initialize(AtkObject* self, gpointer widget) {
  // The parent class goes first, as it ties the accessible to its widget.
  ATK_OBJECT_CLASS(orvane_bar_accessible_parent_class)->initialize(self, widget);
  OrvaneBarArea* area = AsArea(widget);
  area->accessible = self;
  // GLib sets the field to null when the accessible goes, which is what lets Update and Forget
  // test it.
  g_object_add_weak_pointer(G_OBJECT(self), reinterpret_cast<gpointer*>(&area->accessible));
  // Null if the bar was forgotten before anyone asked for the accessible; Sync then leaves the
  // tree empty.
  TreeOf(self).bar = area->bar;
  Sync(self);
}

gint GetNChildren(AtkObject* self) { return TreeOf(self).children.Count(); }

AtkObject* RefChild(AtkObject* self, gint index) {
  AtkObject* child = TreeOf(self).children.At(index);
  // The caller receives a reference of its own, as ATK's ref_child requires.
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// Runs when the accessible loses its widget, which a reader's reference to the accessible can
// outlast. The nodes read from the bar, so they are detached here and not left until finalize.
void WidgetUnset(GtkAccessible* self) {
  DetachAll(ATK_OBJECT(self));
  GTK_ACCESSIBLE_CLASS(orvane_bar_accessible_parent_class)->widget_unset(self);
}

void orvane_bar_accessible_class_init(OrvaneBarAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = FinalizeAccessible;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = Initialize;
  atk->get_n_children = GetNChildren;
  atk->ref_child = RefChild;
  GTK_ACCESSIBLE_CLASS(klass)->widget_unset = WidgetUnset;
}

void orvane_bar_area_init(OrvaneBarArea* self) {
  self->bar = nullptr;
  self->accessible = nullptr;
}

void FinalizeArea(GObject* object) {
  OrvaneBarArea* area = AsArea(object);
  if (area->accessible) {
    // The registered address lies inside the area. Left in place, it would have GLib write null
    // into freed memory when the accessible goes later.
    g_object_remove_weak_pointer(G_OBJECT(area->accessible), reinterpret_cast<gpointer*>(&area->accessible));
  }
  G_OBJECT_CLASS(orvane_bar_area_parent_class)->finalize(object);
}

void orvane_bar_area_class_init(OrvaneBarAreaClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = FinalizeArea;
  // Makes GTK create the type above for this widget in place of the one inherited from the drawing
  // area.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), orvane_bar_accessible_get_type());
}

}  // namespace

namespace BarArea {

GtkWidget* New(COwnerDrawDialog* bar) {
  GtkWidget* widget = GTK_WIDGET(g_object_new(orvane_bar_area_get_type(), nullptr));
  // Must be set before the accessible is first asked for, because Initialize copies it once.
  AsArea(widget)->bar = bar;
  return widget;
}

void Update(GtkWidget* area) {
  // With no accessible there is nothing to update; Initialize does a full Sync when one is
  // created.
  if (AtkObject* accessible = AsArea(area)->accessible) Sync(accessible);
}

void Forget(GtkWidget* area) {
  OrvaneBarArea* self = AsArea(area);
  // Cleared in the area too, so that an accessible created after this starts without a bar.
  self->bar = nullptr;
  if (self->accessible) DetachAll(self->accessible);
}

}  // namespace BarArea
