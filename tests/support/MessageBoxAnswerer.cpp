/*
 * Polls GTK's toplevel windows from a timeout on the default main context, which keeps firing
 * inside the nested loop of a modal dialog, so a box is answered while the code that opened it
 * still waits. A tick takes at most one new message dialog: it is marked, described into m_seen,
 * given the typed text and then sent its response. The length of m_seen picks the response, so the
 * record has to be made first.
 */
#include "MessageBoxAnswerer.h"

#include <algorithm>

namespace {

constexpr const char* kAnswered = "orvane-test-answered";

// Every widget below root of that type, in order.
void Collect(GtkWidget* root, GType type, std::vector<GtkWidget*>& found) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(root, type)) found.push_back(root);
  if (!GTK_IS_CONTAINER(root)) return;
  struct Search {
    GType type;
    std::vector<GtkWidget*>* found;
  } search{type, &found};
  // Unlike gtk_container_foreach, this also visits internal children, so the parts a composite
  // widget built for itself are found too.
  gtk_container_forall(
      GTK_CONTAINER(root),
      [](GtkWidget* child, gpointer data) {
        auto* s = static_cast<Search*>(data);
        Collect(child, s->type, *s->found);
      },
      &search);
}

CMessageBoxAnswerer::Seen Describe(GtkWidget* dialog) {
  CMessageBoxAnswerer::Seen seen;
  char* text = nullptr;
  // The text comes back as a copy that has to be freed, unlike the icon name and the labels below,
  // which stay with their widgets.
  g_object_get(dialog, "text", &text, "message-type", &seen.type, nullptr);
  seen.text = text ? text : "";
  g_free(text);
  const char* caption = gtk_window_get_title(GTK_WINDOW(dialog));
  seen.caption = caption ? caption : "";
  std::vector<GtkWidget*> widgets;
  Collect(dialog, GTK_TYPE_IMAGE, widgets);
  for (GtkWidget* image : widgets) {
    if (gtk_image_get_storage_type(GTK_IMAGE(image)) != GTK_IMAGE_ICON_NAME || !gtk_widget_get_visible(image)) continue;
    const char* name = nullptr;
    gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
    if (name) seen.icon = name;
  }
  widgets.clear();
  Collect(dialog, GTK_TYPE_BUTTON, widgets);
  GtkWidget* defaultWidget = gtk_window_get_default_widget(GTK_WINDOW(dialog));
  for (GtkWidget* button : widgets) {
    const char* label = gtk_button_get_label(GTK_BUTTON(button));
    seen.buttons.push_back(label ? label : "");
    if (button == defaultWidget) seen.defaultButton = seen.buttons.back();
  }
  widgets.clear();
  Collect(dialog, GTK_TYPE_ENTRY, widgets);
  if (!widgets.empty()) seen.entry = gtk_entry_get_text(GTK_ENTRY(widgets.front()));
  return seen;
}

}  // namespace

CMessageBoxAnswerer::CMessageBoxAnswerer(std::vector<GtkResponseType> responses, std::string typed)
    : m_responses(std::move(responses)), m_typed(std::move(typed)), m_source(g_timeout_add(20, Poll, this)) {}

CMessageBoxAnswerer::~CMessageBoxAnswerer() { g_source_remove(m_source); }

gboolean CMessageBoxAnswerer::Poll(gpointer data) {
  auto* self = static_cast<CMessageBoxAnswerer*>(data);
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    if (!GTK_IS_MESSAGE_DIALOG(l->data) || !gtk_widget_get_mapped(GTK_WIDGET(l->data))) continue;
    GtkWidget* dialog = GTK_WIDGET(l->data);
    // Marked on the box itself: a new box may take the place of one that
    // was answered and freed.
    if (g_object_get_data(G_OBJECT(dialog), kAnswered)) continue;
    g_object_set_data(G_OBJECT(dialog), kAnswered, GINT_TO_POINTER(1));
    self->m_seen.push_back(Describe(dialog));
    std::vector<GtkWidget*> entries;
    Collect(dialog, GTK_TYPE_ENTRY, entries);
    if (!entries.empty() && !self->m_typed.empty()) gtk_entry_set_text(GTK_ENTRY(entries.front()), self->m_typed.c_str());
    // With two responses, the first box gives min(1, 2) - 1 = 0 and the third min(3, 2) - 1 = 1,
    // the last one again. The list must hold at least one response.
    const size_t index = std::min(self->m_seen.size(), self->m_responses.size()) - 1;
    gtk_dialog_response(GTK_DIALOG(dialog), self->m_responses[index]);
    // The response may destroy windows, and the list holds no references to them, so the walk ends
    // here; another open box waits for the next tick.
    break;
  }
  g_list_free(toplevels);
  return G_SOURCE_CONTINUE;
}
