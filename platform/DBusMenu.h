#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "GObjectRef.h"
#include "TrayMenuEntry.h"

// A flat menu of plain commands exported on a bus as a com.canonical.dbusmenu
// object, for as long as the object lives, so that a status notifier host
// can show it. The menu's items are numbered from 1 in the order of the
// entries (0 is the menu itself); a "clicked" event on an item reports its
// entry's id.
class CDBusMenu {
 public:
  CDBusMenu(GDBusConnection* connection, std::string path, std::vector<CTrayMenuEntry> entries,
            std::function<void(int id)> chosen);
  ~CDBusMenu();
  CDBusMenu(const CDBusMenu&) = delete;
  CDBusMenu& operator=(const CDBusMenu&) = delete;

  const std::string& Path() const { return m_path; }

 private:
  static void OnMethodCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                           const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                           gpointer self);
  static GVariant* OnGetProperty(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                 const char* property, GError** error, gpointer self);

  bool IsItem(int item) const { return item >= 1 && item <= static_cast<int>(m_entries.size()); }
  bool IsKnown(int item) const { return item == 0 || IsItem(item); }
  // The properties of item (or of the menu, 0) whose names are in names,
  // or all of them when names is empty: a{sv}.
  GVariant* Properties(int item, const char* const* names) const;
  // item and, down to depth levels (all for -1), its children: (ia{sv}av).
  GVariant* Layout(int item, int depth, const char* const* names) const;
  void Call(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation);

  CGObjectRef<GDBusConnection> m_connection;
  std::string m_path;
  std::vector<CTrayMenuEntry> m_entries;
  std::function<void(int)> m_chosen;
  guint m_registration = 0;
};
