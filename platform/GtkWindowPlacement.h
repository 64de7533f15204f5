#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "GObjectRef.h"
#include "MainWindowPlacement.h"

// The placement of a real GtkWindow.
class CGtkWindowPlacement : public IMainWindowPlacement {
 public:
  explicit CGtkWindowPlacement(GtkWindow* window) : m_window(window) {}

  CRect GetRect() const override;
  void SetRect(const CRect& rect) override;
  bool IsMinimised() const override;
  void Minimise() override;
  void Unminimise() override;
  CRect WorkArea() const override;
  bool IsVisible() const override;
  void Hide() override;
  void Show(const CRect& rect) override;
  void SetFullScreen(bool fullScreen) override;

 private:
  GtkWindow* const m_window;  // Not owned.
  // The window's dialogs that hid with it.
  std::vector<CGObjectRef<GtkWidget>> m_hiddenDialogs;
};
