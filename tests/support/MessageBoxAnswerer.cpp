#include "MessageBoxAnswerer.h"

#include <algorithm>

CMessageBoxAnswerer::CMessageBoxAnswerer(std::vector<GtkResponseType> responses)
    : m_responses(std::move(responses)), m_source(g_timeout_add(20, Poll, this)) {}

CMessageBoxAnswerer::~CMessageBoxAnswerer() { g_source_remove(m_source); }

gboolean CMessageBoxAnswerer::Poll(gpointer data) {
  auto* self = static_cast<CMessageBoxAnswerer*>(data);
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    if (!GTK_IS_MESSAGE_DIALOG(l->data) || !gtk_widget_get_mapped(GTK_WIDGET(l->data))) continue;
    GtkWidget* dialog = GTK_WIDGET(l->data);
    if (std::find(self->m_answered.begin(), self->m_answered.end(), dialog) != self->m_answered.end()) continue;
    self->m_answered.push_back(dialog);
    char* text = nullptr;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    g_object_get(dialog, "text", &text, "message-type", &type, nullptr);
    self->m_seen.push_back(Seen{text ? text : "", type});
    g_free(text);
    const size_t index = std::min(self->m_seen.size(), self->m_responses.size()) - 1;
    gtk_dialog_response(GTK_DIALOG(dialog), self->m_responses[index]);
    break;
  }
  g_list_free(toplevels);
  return G_SOURCE_CONTINUE;
}
