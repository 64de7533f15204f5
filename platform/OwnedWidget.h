#pragma once

#include <gtk/gtk.h>

#include <utility>

// A top widget of a window the program builds itself: held with a reference
// of its own and destroyed (taken out of its container, its children with
// it) when the holder goes.
class COwnedWidget {
 public:
  COwnedWidget() = default;
  explicit COwnedWidget(GtkWidget* widget) : m_widget(widget ? GTK_WIDGET(g_object_ref_sink(widget)) : nullptr) {}
  ~COwnedWidget() { Reset(); }
  COwnedWidget(COwnedWidget&& other) noexcept : m_widget(std::exchange(other.m_widget, nullptr)) {}
  COwnedWidget& operator=(COwnedWidget&& other) noexcept {
    std::swap(m_widget, other.m_widget);
    return *this;
  }
  COwnedWidget(const COwnedWidget&) = delete;
  COwnedWidget& operator=(const COwnedWidget&) = delete;

  void Reset() {
    if (GtkWidget* widget = std::exchange(m_widget, nullptr)) {
      gtk_widget_destroy(widget);
      g_object_unref(widget);
    }
  }

  GtkWidget* get() const { return m_widget; }
  explicit operator bool() const { return m_widget != nullptr; }

 private:
  GtkWidget* m_widget = nullptr;
};
