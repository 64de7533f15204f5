#pragma once

#include <gtk/gtk.h>

#include "Rect.h"

// The main window's size and place as the caption bar changes them.
class IMainWindowPlacement {
 public:
  virtual ~IMainWindowPlacement() = default;
  // The window's outer rectangle on the screen.
  virtual CRect GetRect() const = 0;
  // Moves and sizes the window (on top of the others).
  virtual void SetRect(const CRect& rect) = 0;
  virtual bool IsMinimised() const = 0;
  virtual void Minimise() = 0;
  // Brings a minimised window back as it was.
  virtual void Unminimise() = 0;
  // The primary monitor's work area.
  virtual CRect WorkArea() const = 0;
};

// The placement of a real GtkWindow.
class CGtkWindowPlacement : public IMainWindowPlacement {
 public:
  // window is the widget whose toplevel is placed, found on each call.
  explicit CGtkWindowPlacement(GtkWidget* widget) : m_widget(widget) {}

  CRect GetRect() const override;
  void SetRect(const CRect& rect) override;
  bool IsMinimised() const override;
  void Minimise() override;
  void Unminimise() override;
  CRect WorkArea() const override;

 private:
  GtkWindow* Window() const;
  GtkWidget* m_widget;  // Not owned: the bar's own window.
};
