#pragma once

#include <glib-object.h>

#include <utility>

// Holds one reference to a GObject. Adopt() takes over a reference the
// caller already owns (transfer full); Retain() adds a reference of its own
// (transfer none), sinking a floating one, so widgets stay alive for as long
// as their holder does even after their container drops them.
template <typename T>
class CGObjectRef {
 public:
  CGObjectRef() = default;
  ~CGObjectRef() { Reset(); }

  CGObjectRef(const CGObjectRef& other) : m_ptr(other.m_ptr) {
    if (m_ptr) g_object_ref(m_ptr);
  }
  CGObjectRef(CGObjectRef&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
  CGObjectRef& operator=(CGObjectRef other) noexcept {
    std::swap(m_ptr, other.m_ptr);
    return *this;
  }

  static CGObjectRef Adopt(T* ptr) {
    CGObjectRef ref;
    ref.m_ptr = ptr;
    return ref;
  }
  static CGObjectRef Retain(T* ptr) {
    CGObjectRef ref;
    ref.m_ptr = ptr ? static_cast<T*>(g_object_ref_sink(ptr)) : nullptr;
    return ref;
  }

  void Reset() {
    if (T* ptr = std::exchange(m_ptr, nullptr)) g_object_unref(ptr);
  }

  T* get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }

 private:
  T* m_ptr = nullptr;
};
