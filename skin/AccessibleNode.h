#pragma once

#include <atk/atk.h>

#include "AccessibleChildren.h"
#include "AccessibleRole.h"
#include "GObjectRef.h"

class CMagicButton;
class COwnerDrawDialog;

// One thing of a bar that assistive technology reads as an object of its
// own, though it is no widget: a button (its role, name and states read from
// the button record, its one action a click), or the list the bar's tabs
// stand in. A node reads its bar and button live until it is detached; from
// then on it is defunct, as a reader may hold it for a while after the
// button went.
namespace AccessibleNode {

AtkRole ToAtkRole(AccessibleRole role);

// A node for button, a button listed on bar; both outlive the node's
// attachment.
CGObjectRef<AtkObject> ForButton(COwnerDrawDialog& bar, const CMagicButton& button);
// The list the bar's tabs are read in.
CGObjectRef<AtkObject> ForTabList(COwnerDrawDialog& bar);

// The button the node stands for; null for a tab list or a detached node.
const CMagicButton* ButtonOf(AtkObject* node);
CAccessibleChildren& ChildrenOf(AtkObject* node);

// Brings the node's name and states up to date, announcing each change.
void Refresh(AtkObject* node);
// The node's button or bar goes: it becomes defunct, and its children
// with it.
void Detach(AtkObject* node);

}  // namespace AccessibleNode
