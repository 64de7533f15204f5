/*
 * Implements the ATK object that stands for something a bar paints itself, with a component
 * interface for its place and an action interface for its click. NewNode ties a node to a bar and,
 * unless it is a tab list, to a button; queries then read both live. Refresh compares the present
 * states with those last announced and sends out the differences. Detach clears the two pointers,
 * after which the node reports itself as defunct to whoever still holds it.
 */
#include "AccessibleNode.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "OwnerDrawDialog.h"

namespace {

constexpr const char* kClick = "click";

// The states a reader is told of when they change.
constexpr AtkStateType kAnnouncedStates[] = {ATK_STATE_ENABLED,  ATK_STATE_SENSITIVE, ATK_STATE_SHOWING,
                                             ATK_STATE_CHECKED,  ATK_STATE_SELECTED,  ATK_STATE_PRESSED,
                                             ATK_STATE_DEFUNCT};

// Lives on the heap behind a plain pointer because GObject hands out zeroed memory and runs no C++
// constructors. The instance's init function creates it and Finalize deletes it.
struct CNodeState {
  explicit CNodeState(AtkObject* self) : children(self) {}
  COwnerDrawDialog* bar = nullptr;       // Null once detached.
  const CMagicButton* button = nullptr;  // Null for a tab list.
  CAccessibleChildren children;
  std::vector<AtkStateType> announced;   // The states last announced.
};

struct OrvaneAccessibleNode {
  AtkObject parent;
  CNodeState* state;
};

struct OrvaneAccessibleNodeClass {
  AtkObjectClass parentClass;
};

GType orvane_accessible_node_get_type();
// The type macro below names both interface initialisers, so they must be declared before it.
void InitComponent(AtkComponentIface* iface);
void InitAction(AtkActionIface* iface);
G_DEFINE_TYPE_WITH_CODE(OrvaneAccessibleNode, orvane_accessible_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, InitComponent)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, InitAction))

CNodeState& StateOf(gpointer node) {
  return *G_TYPE_CHECK_INSTANCE_CAST(node, orvane_accessible_node_get_type(), OrvaneAccessibleNode)->state;
}

// The comparisons are strict, so rectangles that merely touch, such as one ending at x 10 and one
// starting there, do not intersect.
bool Intersects(const CRect& a, const CRect& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

// Whether the bar's window is on the screen.
bool BarShown(const CNodeState& s) { return s.bar->GetWidget() && gtk_widget_get_mapped(s.bar->GetWidget()); }

// Where the node lies in the bar's client area: its button, or all the
// tabs of a list.
CRect BoundsInBar(const CNodeState& s) {
  if (s.button) return s.button->Rect();
  CRect bounds;
  for (int i = 0; i < s.children.Count(); ++i) {
    const CMagicButton* tab = AccessibleNode::ButtonOf(s.children.At(i));
    // ButtonOf gives null for a detached child, which has no place any more.
    if (!tab) continue;
    const CRect& r = tab->Rect();
    // No width yet means no tab has been taken in. The first one is copied, as joining it with the
    // empty rectangle would stretch the bounds to that rectangle's origin.
    if (bounds.width <= 0) {
      bounds = r;
      continue;
    }
    // The far edges must be read before x and y move. Tabs at x 10 and x 50, each 40 wide, give a
    // right edge of 90 and so a width of 80.
    const int right = std::max(bounds.Right(), r.Right()), bottom = std::max(bounds.Bottom(), r.Bottom());
    bounds.x = std::min(bounds.x, r.x);
    bounds.y = std::min(bounds.y, r.y);
    bounds.width = right - bounds.x;
    bounds.height = bottom - bounds.y;
  }
  return bounds;
}

std::vector<AtkStateType> CurrentStates(const CNodeState& s) {
  // With no bar or button left to ask, defunct is the only state reported.
  if (!s.bar) return {ATK_STATE_DEFUNCT};
  std::vector<AtkStateType> states{ATK_STATE_VISIBLE};
  const CMagicButton* b = s.button;
  // A tab list has no button that could be disabled, so it counts as enabled.
  if (!b || !(b->Flags() & ItemState::kDisabled)) {
    states.push_back(ATK_STATE_ENABLED);
    states.push_back(ATK_STATE_SENSITIVE);
  }
  // Showing takes a mapped window and some overlap with the client area; a button laid out beyond
  // the bar's edge stays visible but is not showing.
  if (BarShown(s) && Intersects(BoundsInBar(s), s.bar->ClientRect())) states.push_back(ATK_STATE_SHOWING);
  if (!b) return states;
  const bool checked = b->Flags() & ItemState::kChecked;
  if (b->AccRole() == AccessibleRole::ToggleButton) states.push_back(ATK_STATE_CHECKABLE);
  if (b->AccRole() == AccessibleRole::PageTab) {
    states.push_back(ATK_STATE_SELECTABLE);
    if (checked) states.push_back(ATK_STATE_SELECTED);
  }
  // Applies to every role, so the current tab is both selected and checked.
  if (checked) states.push_back(ATK_STATE_CHECKED);
  if (s.bar->PressedButton() == b) states.push_back(ATK_STATE_PRESSED);
  return states;
}

// The name of an attached node.
std::string CurrentName(const CNodeState& s) {
  return s.button ? s.button->AccessibleName() : s.bar->AccessibleNameOfTabList();
}

// AtkObject.

void orvane_accessible_node_init(OrvaneAccessibleNode* self) { self->state = new CNodeState(ATK_OBJECT(self)); }

void Finalize(GObject* object) {
  // The state goes before chaining up, because the parent's finalize ends the object it hangs on.
  delete &StateOf(object);
  G_OBJECT_CLASS(orvane_accessible_node_parent_class)->finalize(object);
}

gint GetNChildren(AtkObject* node) { return StateOf(node).children.Count(); }

AtkObject* RefChild(AtkObject* node, gint index) {
  AtkObject* child = StateOf(node).children.At(index);
  // ATK expects ref_child to give the caller a reference of its own, while At only lends the
  // pointer.
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// Searches through ATK's public calls because the parent may be the bar's accessible or another
// node. The parent pointer is not cleared when a child is removed from its list, so the search can
// find nothing and ends in -1.
gint GetIndexInParent(AtkObject* node) {
  AtkObject* parent = atk_object_get_parent(node);
  if (!parent) return -1;
  const int count = atk_object_get_n_accessible_children(parent);
  for (int i = 0; i < count; ++i) {
    // Each child arrives with a reference, which the adopting holder gives back at the end of the
    // round.
    CGObjectRef<AtkObject> child = CGObjectRef<AtkObject>::Adopt(atk_object_ref_accessible_child(parent, i));
    if (child.get() == node) return i;
  }
  return -1;
}

AtkStateSet* RefStateSet(AtkObject* node) {
  AtkStateSet* set = atk_state_set_new();
  for (const AtkStateType state : CurrentStates(StateOf(node))) atk_state_set_add_state(set, state);
  return set;
}

void orvane_accessible_node_class_init(OrvaneAccessibleNodeClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = GetNChildren;
  atk->ref_child = RefChild;
  atk->get_index_in_parent = GetIndexInParent;
  atk->ref_state_set = RefStateSet;
}

// AtkComponent: where the node is, from where its bar is.

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
  *x = *y = *width = *height = 0;
  const CNodeState& s = StateOf(component);
  // A detached node, or one whose bar has no widget, answers with the zeros set above.
  if (!s.bar || !s.bar->GetWidget()) return;
  // The node's place in its parent is the difference of two screen positions: a node at x 140 in a
  // parent at x 100 lies at 40.
  if (coords == ATK_XY_PARENT) {
    // From the screen position of both.
    gint parentX = 0, parentY = 0, unused = 0;
    AtkObject* parent = atk_object_get_parent(ATK_OBJECT(component));
    if (parent && ATK_IS_COMPONENT(parent)) {
      atk_component_get_extents(ATK_COMPONENT(parent), &parentX, &parentY, &unused, &unused, ATK_XY_SCREEN);
    }
    // Calls itself just once, since screen coordinates do not enter this branch.
    GetExtents(component, x, y, width, height, ATK_XY_SCREEN);
    *x -= parentX;
    *y -= parentY;
    return;
  }
  // The bar's own accessible gives its origin in the coordinates asked for, and the node's offset
  // in the client area is added: a bar at x 100 and a button at 30 give 130.
  AtkObject* barAccessible = gtk_widget_get_accessible(s.bar->GetWidget());
  gint barX = 0, barY = 0, barWidth = 0, barHeight = 0;
  atk_component_get_extents(ATK_COMPONENT(barAccessible), &barX, &barY, &barWidth, &barHeight, coords);
  const CRect bounds = BoundsInBar(s);
  *x = barX + bounds.x;
  *y = barY + bounds.y;
  *width = bounds.width;
  *height = bounds.height;
}

void InitComponent(AtkComponentIface* iface) { iface->get_extents = GetExtents; }

// AtkAction: a click, which runs the button's command as the mouse's does.

// Buttons and tabs are clicked; a label is only read.
bool Clickable(const CNodeState& s) {
  return s.bar && s.button && s.button->AccRole() != AccessibleRole::Label;
}

gint GetNActions(AtkAction* action) { return Clickable(StateOf(action)) ? 1 : 0; }

const gchar* GetActionName(AtkAction* action, gint index) {
  // Index 0 is the single action; any other index, or a node that cannot be clicked, has no name.
  return index == 0 && GetNActions(action) == 1 ? kClick : nullptr;
}

gboolean DoAction(AtkAction* action, gint index) {
  const CNodeState& s = StateOf(action);
  // Checked again at the time of the call, as the node may have been detached since its actions
  // were listed.
  if (index != 0 || !Clickable(s)) return FALSE;
  return s.bar->ClickButton(*s.button);
}

void InitAction(AtkActionIface* iface) {
  iface->get_n_actions = GetNActions;
  iface->get_name = GetActionName;
  iface->do_action = DoAction;
}

CGObjectRef<AtkObject> NewNode(COwnerDrawDialog& bar, const CMagicButton* button) {
  auto node =
      CGObjectRef<AtkObject>::Adopt(ATK_OBJECT(g_object_new(orvane_accessible_node_get_type(), nullptr)));
  CNodeState& s = StateOf(node.get());
  // Both pointers must be set before the name and states are read from them below.
  s.bar = &bar;
  s.button = button;
  atk_object_set_role(node.get(), button ? AccessibleNode::ToAtkRole(button->AccRole()) : ATK_ROLE_PAGE_TAB_LIST);
  atk_object_set_name(node.get(), CurrentName(s).c_str());
  // Starting from the present states makes the first Refresh announce only what changed after
  // creation.
  s.announced = CurrentStates(s);
  return node;
}

}  // namespace

namespace AccessibleNode {

AtkRole ToAtkRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::PushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::ToggleButton:
      return ATK_ROLE_TOGGLE_BUTTON;
    case AccessibleRole::PageTab:
      return ATK_ROLE_PAGE_TAB;
    case AccessibleRole::Label:
      return ATK_ROLE_LABEL;
    case AccessibleRole::ToolBar:
      return ATK_ROLE_TOOL_BAR;
    case AccessibleRole::Panel:
      return ATK_ROLE_PANEL;
    case AccessibleRole::Hidden:
      // Leaves the switch for the invalid role, as Hidden has no counterpart in ATK.
      break;
  }
  return ATK_ROLE_INVALID;
}

CGObjectRef<AtkObject> ForButton(COwnerDrawDialog& bar, const CMagicButton& button) {
  return NewNode(bar, &button);
}

CGObjectRef<AtkObject> ForTabList(COwnerDrawDialog& bar) {
  return NewNode(bar, nullptr);
}

const CMagicButton* ButtonOf(AtkObject* node) {
  const CNodeState& s = StateOf(node);
  return s.bar ? s.button : nullptr;
}

CAccessibleChildren& ChildrenOf(AtkObject* node) { return StateOf(node).children; }

void Refresh(AtkObject* node) {
  CNodeState& s = StateOf(node);
  // A defunct node keeps the role and name it was last read with.
  if (s.bar) {
    if (s.button) {
      const AtkRole role = ToAtkRole(s.button->AccRole());
      if (atk_object_get_role(node) != role) atk_object_set_role(node, role);
    }
    const std::string name = CurrentName(s);
    const char* shown = atk_object_get_name(node);
    // Comparing first keeps a refresh that changes nothing from notifying readers of a new name.
    if (!shown || name != shown) atk_object_set_name(node, name.c_str());
  }
  const std::vector<AtkStateType> states = CurrentStates(s);
  // States outside this list, such as checkable, are recorded but not announced. A button just
  // released has pressed in the old set and not in the new one, so it is announced as turned off.
  for (const AtkStateType state : kAnnouncedStates) {
    const bool now = std::find(states.begin(), states.end(), state) != states.end();
    const bool before = std::find(s.announced.begin(), s.announced.end(), state) != s.announced.end();
    if (now != before) atk_object_notify_state_change(node, state, now);
  }
  s.announced = states;
}

void Detach(AtkObject* node) {
  CNodeState& s = StateOf(node);
  // A second call finds no bar and does nothing.
  if (!s.bar) return;
  // Children are detached while the list still holds them; once it is emptied they could not be
  // reached from here.
  for (int i = 0; i < s.children.Count(); ++i) Detach(s.children.At(i));
  // Each child holds its parent: letting them go leaves no cycle behind.
  s.children.Replace({});
  s.bar = nullptr;
  s.button = nullptr;
  // With the bar gone the current states are defunct alone, so this announces defunct as on and
  // each announced state that was set as off.
  Refresh(node);
}

}  // namespace AccessibleNode
