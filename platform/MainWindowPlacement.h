#pragma once

#include "Rect.h"

// The main window's size, place and visibility, as the window's state
// changes them.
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
  // The work area of the monitor the window is on.
  virtual CRect WorkArea() const = 0;
  virtual bool IsVisible() const = 0;
  // Hides the window, its taskbar entry and its dialogs; menus that are up
  // close.
  virtual void Hide() = 0;
  // Shows a hidden window again at rect (where an empty rect leaves the
  // place to the window manager), with the dialogs that hid with it.
  virtual void Show(const CRect& rect) = 0;
  // The desktop's own full screen: the whole monitor, over every panel.
  virtual void SetFullScreen(bool fullScreen) = 0;
};
