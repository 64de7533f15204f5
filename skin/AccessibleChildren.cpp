/*
 * Turns one child list into another by single removals and insertions. Each step changes the
 * vector first and then emits the ATK signal, so a listener that reads the parent back finds the
 * list as announced.
 */
#include "AccessibleChildren.h"

#include <algorithm>

AtkObject* CAccessibleChildren::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_children[index].get();
}

void CAccessibleChildren::Replace(const std::vector<AtkObject*>& wanted) {
  auto isWanted = [&](AtkObject* child) { return std::find(wanted.begin(), wanted.end(), child) != wanted.end(); };
  // Going from the back keeps the indexes still to be visited valid after a removal.
  for (int i = Count() - 1; i >= 0; --i) {
    if (!isWanted(m_children[i].get())) Remove(i);
  }
  // The children kept must stand in their new order; where they do not,
  // they all go and come again.
  std::vector<AtkObject*> keptInNewOrder;
  for (AtkObject* child : wanted) {
    if (std::any_of(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == child; })) {
      keptInNewOrder.push_back(child);
    }
  }
  // From A, B, C to C, A: B is already gone, A stands where C should, so both go and are inserted
  // again.
  for (size_t i = 0; i < keptInNewOrder.size(); ++i) {
    if (m_children[i].get() != keptInNewOrder[i]) {
      while (Count() > 0) Remove(Count() - 1);
      break;
    }
  }
  for (int i = 0; i < static_cast<int>(wanted.size()); ++i) {
    if (i >= Count() || m_children[i].get() != wanted[i]) Insert(i, wanted[i]);
  }
}

void CAccessibleChildren::Remove(int index) {
  // This reference keeps the child alive from the erase until the signal has been sent.
  const CGObjectRef<AtkObject> child = m_children[index];
  m_children.erase(m_children.begin() + index);
  g_signal_emit_by_name(m_parent, "children-changed::remove", index, child.get());
}

void CAccessibleChildren::Insert(int index, AtkObject* child) {
  m_children.insert(m_children.begin() + index, CGObjectRef<AtkObject>::Retain(child));
  atk_object_set_parent(child, m_parent);
  g_signal_emit_by_name(m_parent, "children-changed::add", index, child);
}
