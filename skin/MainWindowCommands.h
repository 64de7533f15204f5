#pragma once

#include <cstdint>
#include <string>

#include "Rect.h"

// What the bars may ask of the main window.
class IMainWindowCommands {
 public:
  virtual void ToggleFullScreen() = 0;
  virtual int IsFullScreen() const = 0;
  // Hides the whole main window, its taskbar entry included.
  virtual void HideMainWindow() = 0;
  // Closes the main window, which ends the program.
  virtual void CloseMainWindow() = 0;

  // Switches to the page of key (a tab was clicked).
  virtual void OpenGame(const std::string& key) = 0;
  // Closes the game of key (its tab's close button, confirmed).
  virtual void CloseGame(const std::string& key) = 0;
  // Loads every page again, the home page first.
  virtual void RefreshPages() = 0;

  // Clears the web engine's cache behind a busy notice and tells how much
  // was freed.
  virtual void ClearCache() = 0;
  // Clears every cookie behind a busy notice and says so.
  virtual void ClearCookies() = 0;
  // Opens address in the default browser for a logged-in user; tells the
  // user to log in first otherwise.
  virtual void OpenUrlIfLoggedIn(const std::string& address) = 0;

  // Shows the about box.
  virtual void ShowAboutBox() = 0;

  // The frame's hit test at a screen point (a HitCode of the frame).
  virtual int NcHitTest(CPoint screen) = 0;
  // A press with that hit code: starts moving or resizing the window with
  // the pointer. button and time are those of the press.
  virtual void NcLButtonDown(int hitCode, CPoint screen, int button, uint32_t time) = 0;

 protected:
  ~IMainWindowCommands() = default;
};
