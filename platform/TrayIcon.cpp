/*
 * Keeps a tray icon in whichever form the session can show and rebuilds it when that changes.
 * GLib's name watch drives it: its two callbacks drop one form and create the other from the icon,
 * tooltip, entries and handlers held in the members. These are passed on without being moved from,
 * as the switch can happen again.
 */
#include "TrayIcon.h"

#include "DisplayServer.h"
#include "StatusNotifierItem.h"
#include "XEmbedTrayIcon.h"

CTrayIcon::CTrayIcon(GdkPixbuf* icon, const std::string& tooltip, std::vector<CMenuEntry> menu,
                     std::function<void()> doubleClicked, std::function<void(int id)> menuChosen)
    : m_icon(CGObjectRef<GdkPixbuf>::Retain(icon)),
      m_tooltip(tooltip),
      m_entries(std::move(menu)),
      m_doubleClicked(std::move(doubleClicked)),
      m_menuChosen(std::move(menuChosen)) {
  // Watching connects to the bus and asks for the name's owner
  // asynchronously; without a bus the watcher counts as gone.
  m_watch = g_bus_watch_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_WATCHER_FLAGS_NONE,
                             OnWatcherAppeared, OnWatcherVanished, this, nullptr);
}

// Ends the watch before the members go, so neither callback gets a destroyed object.
CTrayIcon::~CTrayIcon() { g_bus_unwatch_name(m_watch); }

bool CTrayIcon::Shown() const { return (m_item && m_item->Registered()) || Embedded(); }

bool CTrayIcon::Embedded() const { return m_xembed && m_xembed->Embedded(); }

std::string CTrayIcon::StatusNotifierName() const { return m_item ? m_item->BusName() : std::string(); }

void CTrayIcon::OnWatcherAppeared(GDBusConnection* connection, const char*, const char* owner, gpointer data) {
  auto* self = static_cast<CTrayIcon*>(data);
  g_debug("A status notifier watcher (%s) is on the bus: the tray icon is a status notifier item", owner);
  self->m_xembed.reset();
  // A new watcher knows nothing of the old one's items.
  self->m_item.reset();
  // The old item has to be gone by now: both export the same path, and a second export on one
  // connection fails. Assigning alone would build the new item before deleting the old one.
  self->m_item = std::make_unique<CStatusNotifierItem>(connection, self->m_icon.get(), self->m_tooltip,
                                                       self->m_entries, self->m_doubleClicked, self->m_menuChosen);
}

void CTrayIcon::OnWatcherVanished(GDBusConnection*, const char*, gpointer data) {
  auto* self = static_cast<CTrayIcon*>(data);
  self->m_item.reset();
  // An XEmbed icon already in place is kept, so a repeated report doesn't rebuild it.
  if (self->m_xembed) return;
  if (!DisplayServer::IsX11()) {
    g_debug("No status notifier watcher on the bus and no XEmbed tray off X11: no host shows the tray icon");
    return;
  }
  g_debug("No status notifier watcher on the bus: the tray icon goes into an XEmbed tray");
  self->m_xembed = std::make_unique<CXEmbedTrayIcon>(self->m_icon.get(), self->m_tooltip, self->m_entries,
                                                     self->m_doubleClicked, self->m_menuChosen);
}
