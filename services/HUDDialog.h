#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "ModalDialog.h"

// A busy notice: a small undecorated window at the top-left corner of its
// owner's client area with one line of text, modal over the owner (which
// takes no input but keeps repainting), for as long as a task runs. The
// task does its work off the interface thread (the web engine's own
// asynchronous operations) and reports its end; the notice closes then and
// never before: Enter, Esc and the window manager's close do not end it.
// A notice whose holder goes closes with it, and its task's end is then
// nobody's.
class CHUDDialog {
 public:
  // Started on the interface thread; calls done on the interface thread
  // when the work has finished (at once, for a task with nothing to do).
  using Task = std::function<void(std::function<void()> done)>;

  // owner may be null.
  explicit CHUDDialog(GtkWindow* owner) : m_owner(owner) {}
  ~CHUDDialog();
  CHUDDialog(const CHUDDialog&) = delete;
  CHUDDialog& operator=(const CHUDDialog&) = delete;

  // Shows text while task runs, then closes and calls finished. A notice
  // that is up already is replaced.
  void Show(const std::string& text, const Task& task, std::function<void()> finished);
  bool IsUp() const { return m_notice.IsUp(); }

  // The notice's window while one is up, else null.
  static GtkWidget* Showing();

 private:
  GtkWindow* const m_owner;  // Not owned.
  CModalDialog m_notice;
  // Tells a task's report whether its notice is still the one up.
  std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};
