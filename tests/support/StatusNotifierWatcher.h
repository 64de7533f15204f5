#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "GLibPtr.h"
#include "GObjectRef.h"

// A status notifier watcher of a test's own, on a connection of its own to
// the bus at an address: it asks for the watcher's well-known name when
// built and gives it up when destroyed, keeps the items that register with
// it while their bus names stay on the bus, and calls the items as a host
// would.
class CStatusNotifierWatcher {
 public:
  explicit CStatusNotifierWatcher(const std::string& busAddress);
  ~CStatusNotifierWatcher();
  CStatusNotifierWatcher(const CStatusNotifierWatcher&) = delete;
  CStatusNotifierWatcher& operator=(const CStatusNotifierWatcher&) = delete;

  // Whether the bus has granted the watcher's name.
  bool Owned() const { return m_owned; }
  // The items registered and still on the bus, as they registered (their
  // bus names), oldest first.
  const std::vector<std::string>& Items() const { return m_items; }

  // Calls method of an item's object and runs the main loop until the
  // answer comes: the reply, or null with the error's message in *error.
  CGVariantPtr Call(const std::string& item, const std::string& path, const std::string& interface,
                    const std::string& method, GVariant* parameters, std::string* error = nullptr);
  // All properties of one interface of an item's object (a{sv}), or null.
  CGVariantPtr Properties(const std::string& item, const std::string& path, const std::string& interface);

 private:
  static void OnMethodCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                           const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                           gpointer self);
  static void OnNameOwnerChanged(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                 const char* signal, GVariant* parameters, gpointer self);

  CGObjectRef<GDBusConnection> m_connection;
  guint m_registration = 0;
  guint m_ownerChanges = 0;
  guint m_name = 0;
  bool m_owned = false;
  std::vector<std::string> m_items;
};
