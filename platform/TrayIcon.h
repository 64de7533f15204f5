#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GObjectRef.h"
#include "TrayMenuEntry.h"

class CStatusNotifierItem;
class CXEmbedTrayIcon;

// An icon in the notification area for as long as the object lives: a
// status notifier item while a status notifier watcher is on the session
// bus (KDE Plasma, GNOME with its AppIndicator extension), an icon in an
// XEmbed tray otherwise on X11; it moves when a watcher comes or goes.
// Wayland has no XEmbed: there the icon is shown only through a watcher.
// The
// XEmbed icon answers a left double-click and offers a plain right-click
// menu; the status notifier host's activation (a left click) stands for
// the double-click, and the host shows the same menu.
class CTrayIcon {
 public:
  using CMenuEntry = CTrayMenuEntry;

  CTrayIcon(GdkPixbuf* icon, const std::string& tooltip, std::vector<CMenuEntry> menu,
            std::function<void()> doubleClicked, std::function<void(int id)> menuChosen);
  ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // Whether some host shows the icon: a status notifier watcher took the
  // item, or an XEmbed tray embedded the icon. It is false until the bus
  // or the tray has answered.
  bool Shown() const;
  // Whether an XEmbed tray shows the icon.
  bool Embedded() const;
  // The bus name of the status notifier item; empty while there is none.
  std::string StatusNotifierName() const;

 private:
  static void OnWatcherAppeared(GDBusConnection* connection, const char* name, const char* owner, gpointer self);
  static void OnWatcherVanished(GDBusConnection* connection, const char* name, gpointer self);

  CGObjectRef<GdkPixbuf> m_icon;
  std::string m_tooltip;
  std::vector<CMenuEntry> m_entries;
  std::function<void()> m_doubleClicked;
  std::function<void(int)> m_menuChosen;
  guint m_watch = 0;
  // At most one of the two at a time; neither until the bus has answered.
  std::unique_ptr<CStatusNotifierItem> m_item;
  std::unique_ptr<CXEmbedTrayIcon> m_xembed;
};
