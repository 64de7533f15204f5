#pragma once

// What the bars may ask of the main window.
class IMainWindowCommands {
 public:
  virtual void ToggleFullScreen() = 0;
  virtual int IsFullScreen() const = 0;
  // Hides the whole main window, its taskbar entry included.
  virtual void HideMainWindow() = 0;

 protected:
  ~IMainWindowCommands() = default;
};
