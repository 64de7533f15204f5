#pragma once

#include <string>

// What a game's toolbar may ask of the main window.
class IMainWindowCommands {
 public:
  virtual void ToggleFullScreen() = 0;
  virtual int IsFullScreen() const = 0;

  // Clears the web engine's cache behind a busy notice and tells how much
  // was freed.
  virtual void ClearCache() = 0;
  // Clears every cookie behind a busy notice and says so.
  virtual void ClearCookies() = 0;
  // Opens address in the default browser for a logged-in user; tells the
  // user to log in first otherwise.
  virtual void OpenUrlIfLoggedIn(const std::string& address) = 0;

 protected:
  ~IMainWindowCommands() = default;
};
