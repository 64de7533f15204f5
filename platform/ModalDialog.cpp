/*
 * Ties a GTK window to a movable handle through one shared state, which the window also holds as
 * object data, so that either side may go first. The constructor hooks the window's destruction,
 * makes it modal and runs the owner's opening callback before presenting it. The "destroy" handler
 * marks the state empty and runs onGone if it is still set: Close clears it beforehand,
 * DestroyAllOver leaves it.
 */
#include "ModalDialog.h"

#include <utility>
#include <vector>

#include "GObjectRef.h"

struct CModalDialog::CState {
  GtkWidget* window = nullptr;  // Null once it went.
  std::function<void()> onGone;
};

namespace {

constexpr const char* kStateKey = "orvane-modal-dialog";
constexpr const char* kOpeningKey = "orvane-modal-opening";

}  // namespace

CModalDialog::CModalDialog(GtkWidget* window, std::function<void()> onGone)
    : m_state(std::make_shared<CState>(CState{window, std::move(onGone)})) {
  // The window holds the state too, for as long as it lives.
  g_object_set_data_full(G_OBJECT(window), kStateKey, new std::shared_ptr<CState>(m_state),
                         [](gpointer data) { delete static_cast<std::shared_ptr<CState>*>(data); });
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     auto* state = static_cast<std::shared_ptr<CState>*>(g_object_get_data(G_OBJECT(widget), kStateKey));
                     // GTK can emit "destroy" again when a window is finally disposed of; the null
                     // window makes a second pass do nothing.
                     if (!state || !(*state)->window) return;
                     (*state)->window = nullptr;
                     // Whatever the callback does, it may drop the last
                     // handle: it runs from a copy.
                     const std::function<void()> gone = std::exchange((*state)->onGone, nullptr);
                     if (gone) gone();
                   }),
                   nullptr);
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  GtkWindow* owner = gtk_window_get_transient_for(GTK_WINDOW(window));
  if (auto* opening = owner ? static_cast<std::function<void()>*>(g_object_get_data(G_OBJECT(owner), kOpeningKey))
                            : nullptr) {
    (*opening)();
  }
  if (owner && !gtk_widget_get_visible(GTK_WIDGET(owner))) {
    // Tied to window as well as owner, so a box destroyed while the owner is hidden is not
    // presented later.
    g_signal_connect_object(owner, "show", G_CALLBACK(gtk_window_present), window,
                            GConnectFlags(G_CONNECT_SWAPPED | G_CONNECT_AFTER));
  } else {
    gtk_window_present(GTK_WINDOW(window));
  }
}

CModalDialog::~CModalDialog() { Close(); }

CModalDialog::CModalDialog(CModalDialog&& other) noexcept : m_state(std::move(other.m_state)) {}

CModalDialog& CModalDialog::operator=(CModalDialog&& other) noexcept {
  // Without this check, assigning a handle to itself would close its own window.
  if (this != &other) {
    Close();
    m_state = std::move(other.m_state);
  }
  return *this;
}

bool CModalDialog::IsUp() const { return m_state && m_state->window; }

GtkWidget* CModalDialog::Widget() const { return m_state ? m_state->window : nullptr; }

void CModalDialog::Close() {
  // The handle is emptied before the window is destroyed, so code run by the destruction already
  // finds it empty.
  const std::shared_ptr<CState> state = std::exchange(m_state, nullptr);
  if (!state || !state->window) return;
  state->onGone = nullptr;
  gtk_widget_destroy(state->window);
}

// The window's own reference keeps the state, and onGone with it, until the window goes.
void CModalDialog::Release() { m_state.reset(); }

void CModalDialog::SetOpeningHandler(GtkWindow* owner, std::function<void()> opening) {
  g_object_set_data_full(G_OBJECT(owner), kOpeningKey, opening ? new std::function<void()>(std::move(opening)) : nullptr,
                         [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void CModalDialog::DestroyAllOver(GtkWindow* owner) {
  // Gathered first and held by reference, since destroying one window can take others with it.
  // With B over owner and C over B, C is found by way of B.
  std::vector<CGObjectRef<GtkWidget>> doomed;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    // Only the program's own modal windows: menus belong to the bars that
    // built them, tooltips to GTK.
    if (!g_object_get_data(G_OBJECT(item->data), kStateKey)) continue;
    for (GtkWindow* up = gtk_window_get_transient_for(GTK_WINDOW(item->data)); up; up = gtk_window_get_transient_for(up)) {
      if (up != owner) continue;
      doomed.push_back(CGObjectRef<GtkWidget>::Retain(GTK_WIDGET(item->data)));
      break;
    }
  }
  g_list_free(toplevels);
  for (const CGObjectRef<GtkWidget>& window : doomed) gtk_widget_destroy(window.get());
}
