#pragma once

#include <gtk/gtk.h>

// The nested main loops of the program's modal windows (message boxes, the
// about box, the busy notice). Unlike gtk_dialog_run, a loop ends only when
// its window has its answer or the program ends: hiding the window (the boss
// key hides every window of the program) does not end it, and a request to
// end the program (a signal, the desktop's logout) ends every loop at once.
class CModalLoop {
 public:
  CModalLoop();
  ~CModalLoop();
  CModalLoop(const CModalLoop&) = delete;
  CModalLoop& operator=(const CModalLoop&) = delete;

  // Runs the loop until Quit or EndAll; at once when Quit came first or
  // the program is ending.
  void Run();
  void Quit();

  // Shows dialog and waits for its response: the response's id, or
  // GTK_RESPONSE_NONE when the program ends first. The window manager's
  // close answers GTK_RESPONSE_DELETE_EVENT.
  static int RunDialog(GtkDialog* dialog);

  // The program is ending: every running loop returns, and later ones do
  // not start.
  static void EndAll();
  static bool Ending();

 private:
  GMainLoop* m_loop;
  bool m_quit = false;
};
