/*
 * Keeps a busy notice on screen while a task runs and calls the caller back when it ends. Show
 * starts the task first and builds the window only if the task has not already reported its end. A
 * shared counter, raised by each Show and by the destructor, tells a late report whether it still
 * belongs to the current notice.
 */
#include "HUDDialog.h"

#include <memory>

namespace {

// Template 141 in pixels: 318 × 60 dialog units, the text at (31, 25) and
// 249 units wide, for the notice's 9-point font.
constexpr int kWidth = 477;
constexpr int kHeight = 98;
constexpr int kTextX = 46;
constexpr int kTextY = 40;
// The text spans 46 to 420, which leaves 57 of the 477 pixels free at the right.
constexpr int kTextWidth = 374;
constexpr int kOwnerBorder = 2;

GtkWidget* g_showing = nullptr;

// TRUE stops GTK's default handling, which would destroy the window on a delete event.
gboolean Refuse(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

}  // namespace

GtkWidget* CHUDDialog::Showing() { return g_showing; }

CHUDDialog::~CHUDDialog() {
  ++*m_generation;
  m_notice.Close();
}

void CHUDDialog::Show(const std::string& text, const Task& task, std::function<void()> finished) {
  const int generation = ++*m_generation;
  m_notice.Close();
  // Whether the task ended before its notice came up: then it needs none.
  struct CRun {
    bool started = false;
    bool endedAtOnce = false;
  };
  // Shared with the task's callback, which may run long after Show has returned.
  auto run = std::make_shared<CRun>();
  const std::weak_ptr<int> current = m_generation;
  task([this, current, generation, run, finished] {
    if (!run->started) {
      run->endedAtOnce = true;
      return;
    }
    // The weak pointer is tried before this is touched: if the holder is gone the lock fails, and
    // if a newer Show has run the numbers differ.
    const std::shared_ptr<int> alive = current.lock();
    if (!alive || *alive != generation) return;
    m_notice.Close();
    if (finished) finished();
  });
  run->started = true;
  if (run->endedAtOnce) {
    if (finished) finished();
    return;
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  if (m_owner) {
    gtk_window_set_transient_for(GTK_WINDOW(window), m_owner);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
    int x = 0, y = 0;
    gtk_window_get_position(m_owner, &x, &y);
    // An owner at (100, 50) puts the notice at (102, 52).
    gtk_window_move(GTK_WINDOW(window), x + kOwnerBorder, y + kOwnerBorder);
  }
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
  gtk_widget_show_all(layout);

  g_showing = window;
  // The comparison keeps the late destruction of an older notice from clearing the pointer to a
  // newer one.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     if (g_showing == widget) g_showing = nullptr;
                   }),
                   nullptr);
  // Taken down from outside (the program ends), the notice's task ends
  // unreported.
  m_notice = CModalDialog(window, [current] {
    // Raising the counter makes the running task's number stale, so its report returns without
    // calling finished.
    if (const std::shared_ptr<int> alive = current.lock()) ++*alive;
  });
}
