#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "DBusMenu.h"
#include "GLibPtr.h"
#include "GObjectRef.h"
#include "TrayMenuEntry.h"

// The tray icon as a status notifier item on a bus, for as long as the
// object lives: the item and its menu are exported, the item takes a bus
// name of its own and registers it with the status notifier watcher, whose
// host then shows the icon, the title as its tooltip and the menu. A
// host's activation (a left click) reports as activated; choosing a menu
// entry reports its id. Every call on the bus is asynchronous. When the
// object goes, its name is released and the host drops the icon.
class CStatusNotifierItem {
 public:
  CStatusNotifierItem(GDBusConnection* connection, GdkPixbuf* icon, std::string title,
                      std::vector<CTrayMenuEntry> menu, std::function<void()> activated,
                      std::function<void(int id)> menuChosen);
  ~CStatusNotifierItem();
  CStatusNotifierItem(const CStatusNotifierItem&) = delete;
  CStatusNotifierItem& operator=(const CStatusNotifierItem&) = delete;

  // The bus name the item registers under.
  const std::string& BusName() const { return m_busName; }
  // Whether the watcher took the item, so its host shows the icon.
  bool Registered() const { return m_registered; }

 private:
  static void OnNameRequested(GObject* connection, GAsyncResult* result, gpointer self);
  static void OnRegistered(GObject* connection, GAsyncResult* result, gpointer self);
  static void OnMethodCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                           const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                           gpointer self);
  static GVariant* OnGetProperty(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                 const char* property, GError** error, gpointer self);
  GVariant* Property(const char* name) const;

  CGObjectRef<GDBusConnection> m_connection;
  // Cancelled when the object goes, so no answer reaches it afterwards.
  CGObjectRef<GCancellable> m_cancel = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
  std::string m_busName;
  std::string m_title;
  CGVariantPtr m_pixmaps;
  std::function<void()> m_activated;
  CDBusMenu m_menu;
  guint m_registration = 0;
  bool m_registered = false;
};
