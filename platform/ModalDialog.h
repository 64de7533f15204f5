#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>

// One of the program's modal windows (a message box, the about box, the
// busy notice) while it is up. Its owner (the window it is transient for)
// takes no input meanwhile, and nothing waits for it: what follows an
// answer runs when the window goes. A window asked for while its owner is
// hidden (the boss key hides the whole program) comes up when the owner is
// shown again.
//
// The handle does not keep the window alive: answered, closed or destroyed
// with its owner, the window goes and the handle is empty. A handle that
// goes (or is closed) takes its window down without calling back: the
// window belongs to whoever holds the handle. Release() lets the window
// live on its own instead, until it goes.
class CModalDialog {
 public:
  CModalDialog() = default;
  // Brings window (a new toplevel, transient for its owner or not) up
  // modally; onGone runs once when the window is destroyed, unless the
  // handle took it down.
  CModalDialog(GtkWidget* window, std::function<void()> onGone);
  ~CModalDialog();
  CModalDialog(CModalDialog&& other) noexcept;
  CModalDialog& operator=(CModalDialog&& other) noexcept;
  CModalDialog(const CModalDialog&) = delete;
  CModalDialog& operator=(const CModalDialog&) = delete;

  bool IsUp() const;
  // The window while it is up, else null.
  GtkWidget* Widget() const;
  // Takes the window down without calling back; the handle is empty.
  void Close();
  // Lets the window live on until it goes, calling back then; the handle
  // is empty.
  void Release();

  // opening runs before each window that owner owns comes up (a window in
  // a page's full screen leaves it); none when empty. It lives as long as
  // owner, or until replaced.
  static void SetOpeningHandler(GtkWindow* owner, std::function<void()> opening);

  // Takes down every modal window that is transient for owner (and
  // theirs), as if each was closed unanswered: the program ends.
  static void DestroyAllOver(GtkWindow* owner);

 private:
  struct CState;
  std::shared_ptr<CState> m_state;
};
