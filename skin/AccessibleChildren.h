#pragma once

#include <atk/atk.h>

#include <vector>

#include "GObjectRef.h"

// The ordered children of one accessible object. Replacing them tells
// assistive technology what went and what came, each at its index at that
// moment, so a reader's copy of the tree stays the same as the program's.
class CAccessibleChildren {
 public:
  // parent: the object whose children these are; it outlives the list.
  explicit CAccessibleChildren(AtkObject* parent) : m_parent(parent) {}

  int Count() const { return static_cast<int>(m_children.size()); }
  // The child at index, or null.
  AtkObject* At(int index) const;

  // Makes wanted the children, in that order: each child that goes is
  // announced as removed, then each new one as added. Children kept in the
  // same order as before are not announced.
  void Replace(const std::vector<AtkObject*>& wanted);

 private:
  void Remove(int index);
  void Insert(int index, AtkObject* child);

  AtkObject* const m_parent;  // Not owned: it owns this list.
  std::vector<CGObjectRef<AtkObject>> m_children;
};
