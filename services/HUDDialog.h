#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

// A busy notice: a small undecorated window at the top-left corner of its
// owner's client area with one line of text, modal over the owner (which
// takes no input but keeps repainting), for as long as a task runs. The
// task does its work off the interface thread (the web engine's own
// asynchronous operations) and reports its end; the notice closes then and
// never before: Enter, Esc and the window manager's close do not end it.
class CHUDDialog {
 public:
  // Started on the interface thread; calls done on the interface thread
  // when the work has finished (at once, for a task with nothing to do).
  using Task = std::function<void(std::function<void()> done)>;

  // owner may be null.
  explicit CHUDDialog(GtkWindow* owner) : m_owner(owner) {}

  // Shows text while task runs; returns when it has finished.
  void DoModal(const std::string& text, const Task& task);

  // The notice's window while one is up, else null.
  static GtkWidget* Showing();

 private:
  GtkWindow* m_owner;  // Not owned.
};
