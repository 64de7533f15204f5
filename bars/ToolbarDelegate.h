#pragma once

#include <string>

// What a game's toolbar asks of the window it stands in. Its buttons can
// be clicked only while its game is shown, so "the game" is the current
// one.
class IToolbarDelegate {
 public:
  virtual void ToggleFullScreen() = 0;
  virtual bool IsFullScreen() const = 0;
  // Loads the game again, and gives it the keys.
  virtual void ReloadCurrentPage() = 0;
  // Clears the web engine's cache behind a busy notice and tells how much
  // was freed.
  virtual void ClearCache() = 0;
  // Clears every cookie behind a busy notice and says so.
  virtual void ClearCookies() = 0;
  // Opens address in the default browser for a logged-in user; tells the
  // user to log in first otherwise.
  virtual void OpenUrlIfLoggedIn(const std::string& address) = 0;

 protected:
  ~IToolbarDelegate() = default;
};
