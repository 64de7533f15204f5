/*
 * Shows an icon in the notification area, turns a primary double-click into one callback and
 * answers a secondary click with a menu. GTK's signals carry the object's address to the static
 * handlers, so the destructor must cut them off. A menu choice travels as an id stored on the
 * item, which the activate handler reads back and passes to the second callback.
 */
#include "XEmbedTrayIcon.h"

// GtkStatusIcon is the XEmbed tray icon GTK 3 offers; GTK marks it as
// deprecated in favour of desktop-specific services that an XEmbed tray
// does not speak.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace {
constexpr const char* kIdKey = "orvane-tray-id";
}

CXEmbedTrayIcon::CXEmbedTrayIcon(GdkPixbuf* icon, const std::string& tooltip, std::vector<CTrayMenuEntry> menu,
                                 std::function<void()> doubleClicked, std::function<void(int id)> menuChosen)
    : m_entries(std::move(menu)), m_doubleClicked(std::move(doubleClicked)), m_menuChosen(std::move(menuChosen)) {
  m_icon = CGObjectRef<GtkStatusIcon>::Adopt(icon ? gtk_status_icon_new_from_pixbuf(icon) : gtk_status_icon_new());
  gtk_status_icon_set_tooltip_text(m_icon.get(), tooltip.c_str());
  g_signal_connect(m_icon.get(), "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(m_icon.get(), "button-release-event", G_CALLBACK(OnButtonRelease), this);
  gtk_status_icon_set_visible(m_icon.get(), TRUE);
}

CXEmbedTrayIcon::~CXEmbedTrayIcon() {
  // Disconnecting comes first, so that hiding the icon cannot bring a button signal into an object
  // that is going away. The menu's items hold this address too.
  g_signal_handlers_disconnect_by_data(m_icon.get(), this);
  gtk_status_icon_set_visible(m_icon.get(), FALSE);
  if (m_menu) gtk_widget_destroy(m_menu.get());
}

bool CXEmbedTrayIcon::Embedded() const { return gtk_status_icon_is_embedded(m_icon.get()); }

gboolean CXEmbedTrayIcon::OnButtonPress(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<CXEmbedTrayIcon*>(data);
  // A double-click also brings single presses first: those do nothing.
  if (event->type == GDK_2BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) self->m_doubleClicked();
  // TRUE marks the press as handled, which keeps GtkStatusIcon from going on to its own activate
  // and popup-menu signals.
  return TRUE;
}

gboolean CXEmbedTrayIcon::OnButtonRelease(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<CXEmbedTrayIcon*>(data);
  if (event->button != GDK_BUTTON_SECONDARY) return TRUE;
  // A menu outlives the choice made from it: it is destroyed here, before the next one is built
  // from m_entries, or in the destructor.
  if (self->m_menu) gtk_widget_destroy(self->m_menu.get());
  self->m_menu = CGObjectRef<GtkWidget>::Retain(gtk_menu_new());
  for (const CTrayMenuEntry& entry : self->m_entries) {
    GtkWidget* item = gtk_menu_item_new_with_label(entry.label.c_str());
    g_object_set_data(G_OBJECT(item), kIdKey, GINT_TO_POINTER(entry.id));
    g_signal_connect(item, "activate", G_CALLBACK(OnItemActivated), self);
    gtk_menu_shell_append(GTK_MENU_SHELL(self->m_menu.get()), item);
  }
  gtk_widget_show_all(self->m_menu.get());
  gtk_menu_popup_at_pointer(GTK_MENU(self->m_menu.get()), reinterpret_cast<GdkEvent*>(event));
  return TRUE;
}

void CXEmbedTrayIcon::OnItemActivated(GtkMenuItem* item, gpointer self) {
  // An id of 0 survives the trip: it is stored as a null pointer, which reads back as 0.
  static_cast<CXEmbedTrayIcon*>(self)->m_menuChosen(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kIdKey)));
}

G_GNUC_END_IGNORE_DEPRECATIONS
