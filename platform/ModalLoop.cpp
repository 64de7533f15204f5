#include "ModalLoop.h"

#include <algorithm>
#include <vector>

#include "GObjectRef.h"

namespace {

// Loops running now, innermost last; the interface thread's alone.
std::vector<CModalLoop*>& Running() {
  static std::vector<CModalLoop*> loops;
  return loops;
}

bool g_ending = false;

}  // namespace

CModalLoop::CModalLoop() : m_loop(g_main_loop_new(nullptr, FALSE)) {}

CModalLoop::~CModalLoop() { g_main_loop_unref(m_loop); }

void CModalLoop::Run() {
  if (m_quit || g_ending) return;
  Running().push_back(this);
  g_main_loop_run(m_loop);
  std::erase(Running(), this);
}

void CModalLoop::Quit() {
  m_quit = true;
  g_main_loop_quit(m_loop);
}

int CModalLoop::RunDialog(GtkDialog* dialog) {
  struct Wait {
    CModalLoop loop;
    int response = GTK_RESPONSE_NONE;
  } wait;
  const gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, int response, gpointer data) {
                                            auto* waiting = static_cast<Wait*>(data);
                                            waiting->response = response;
                                            waiting->loop.Quit();
                                          }),
                                          &wait);
  // The window manager's close is a response of its own; without this the
  // dialog would be destroyed under the loop.
  const gulong close = g_signal_connect(dialog, "delete-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer) {
                                          gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
                                          return TRUE;
                                        }),
                                        nullptr);
  // A dialog asked for while its owner is hidden (the boss key hides the
  // whole program) waits unseen, and comes up when the owner is shown again.
  // Held, so the handler can be taken off an owner destroyed meanwhile.
  const auto owner = CGObjectRef<GtkWindow>::Retain(gtk_window_get_transient_for(GTK_WINDOW(dialog)));
  if (owner && !gtk_widget_get_visible(GTK_WIDGET(owner.get()))) {
    g_signal_connect_object(owner.get(), "show", G_CALLBACK(gtk_window_present), dialog,
                            GConnectFlags(G_CONNECT_SWAPPED | G_CONNECT_AFTER));
  } else {
    gtk_window_present(GTK_WINDOW(dialog));
  }
  wait.loop.Run();
  if (owner) g_signal_handlers_disconnect_by_func(owner.get(), reinterpret_cast<gpointer>(gtk_window_present), dialog);
  g_signal_handler_disconnect(dialog, handler);
  g_signal_handler_disconnect(dialog, close);
  return wait.response;
}

void CModalLoop::EndAll() {
  g_ending = true;
  for (CModalLoop* loop : Running()) loop->Quit();
}

bool CModalLoop::Ending() { return g_ending; }
