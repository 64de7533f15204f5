#include "HUDDialog.h"

#include <memory>

#include "ModalLoop.h"

namespace {

// Template 141 in pixels: 318 × 60 dialog units, the text at (31, 25) and
// 249 units wide, for the notice's 9-point font.
constexpr int kWidth = 477;
constexpr int kHeight = 98;
constexpr int kTextX = 46;
constexpr int kTextY = 40;
constexpr int kTextWidth = 374;
constexpr int kOwnerBorder = 2;

GtkWidget* g_showing = nullptr;

gboolean Refuse(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

}  // namespace

GtkWidget* CHUDDialog::Showing() { return g_showing; }

void CHUDDialog::DoModal(const std::string& text, const Task& task) {
  struct State {
    bool finished = false;
    CModalLoop loop;
  };
  auto state = std::make_shared<State>();
  task([state] {
    state->finished = true;
    state->loop.Quit();
  });
  // A task that ended at once needs no notice.
  if (state->finished) return;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  if (m_owner) {
    gtk_window_set_transient_for(GTK_WINDOW(window), m_owner);
    int x = 0, y = 0;
    gtk_window_get_position(m_owner, &x, &y);
    gtk_window_move(GTK_WINDOW(window), x + kOwnerBorder, y + kOwnerBorder);
  }
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  // Only the task ends the notice.
  g_signal_connect(window, "delete-event", G_CALLBACK(Refuse), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(Refuse), nullptr);

  GtkWidget* layout = gtk_fixed_new();
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_set_size_request(label, kTextWidth, -1);
  gtk_fixed_put(GTK_FIXED(layout), label, kTextX, kTextY);
  gtk_container_add(GTK_CONTAINER(window), layout);
  gtk_widget_show_all(window);

  g_showing = window;
  // Ends with the task, or early when the program is ending; the task's
  // report then finds nobody waiting.
  state->loop.Run();
  g_showing = nullptr;
  gtk_widget_destroy(window);
}
