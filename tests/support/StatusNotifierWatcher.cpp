/*
 * Connects to the bus at a given address, exports one object there and asks for the watcher's
 * name. GDBus then hands registrations and owner changes to static callbacks, which find the
 * watcher again through the pointer given as user data. A registration appends to m_items and a
 * vanished bus name removes from it. The callbacks are dispatched by the main loop, so m_owned and
 * m_items change only while a test lets that loop run. Call and Properties go the other way, from
 * the watcher to an item, and run the loop themselves.
 */
#include "StatusNotifierWatcher.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "MainLoop.h"

namespace {

constexpr const char* kName = "org.kde.StatusNotifierWatcher";

constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem">
      <arg name="service" type="s" direction="in"/>
    </method>
  </interface>
</node>)xml";

// Lives on the stack of Call and is filled by its callback. A separate done flag is needed because
// a failed call also leaves reply null.
struct CPendingCall {
  bool done = false;
  GVariant* reply = nullptr;
  GError* error = nullptr;
};

}  // namespace

// The object is exported and the signal subscribed before the name is asked for, so whoever sees
// the name appear also finds an object behind it. If the connection fails, the test is marked as
// failed and m_connection stays null, which the destructor checks.
CStatusNotifierWatcher::CStatusNotifierWatcher(const std::string& busAddress) {
  GError* error = nullptr;
  m_connection = CGObjectRef<GDBusConnection>::Adopt(g_dbus_connection_new_for_address_sync(
      busAddress.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error));
  if (!m_connection) {
    CGErrorPtr owner(error);
    ADD_FAILURE() << "no connection to the bus at " << busAddress << ": " << error->message;
    return;
  }
  // Parsed once and kept for the life of the process, as every watcher exports the same interface.
  static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable{OnMethodCall, nullptr, nullptr, {}};
  m_registration = g_dbus_connection_register_object(m_connection.get(), "/StatusNotifierWatcher",
                                                     node->interfaces[0], &vtable, this, nullptr, nullptr);
  m_ownerChanges = g_dbus_connection_signal_subscribe(
      m_connection.get(), "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnNameOwnerChanged, this, nullptr);
  // The request is answered later, from the main loop, so m_owned is still false when the
  // constructor returns.
  m_name = g_bus_own_name_on_connection(
      m_connection.get(), kName, G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const char*, gpointer self) { static_cast<CStatusNotifierWatcher*>(self)->m_owned = true; },
      [](GDBusConnection*, const char*, gpointer self) { static_cast<CStatusNotifierWatcher*>(self)->m_owned = false; },
      this, nullptr);
}

CStatusNotifierWatcher::~CStatusNotifierWatcher() {
  if (!m_connection) return;
  // All of these were set up with this as their data, so they are undone before the object goes.
  g_bus_unown_name(m_name);
  g_dbus_connection_signal_unsubscribe(m_connection.get(), m_ownerChanges);
  g_dbus_connection_unregister_object(m_connection.get(), m_registration);
  g_dbus_connection_close_sync(m_connection.get(), nullptr, nullptr);
}

void CStatusNotifierWatcher::OnMethodCall(GDBusConnection*, const char*, const char*, const char*, const char*,
                                          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<CStatusNotifierWatcher*>(data);
  const char* service = nullptr;
  // The string is borrowed from parameters, and the list stores its own copy. GDBus has already
  // checked the arguments against the introspection data, so the type matches here.
  g_variant_get(parameters, "(&s)", &service);
  self->m_items.emplace_back(service);
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void CStatusNotifierWatcher::OnNameOwnerChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                                                GVariant* parameters, gpointer data) {
  auto* self = static_cast<CStatusNotifierWatcher*>(data);
  const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
  g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
  // A non-empty new owner means the name was taken or passed on. With an owner change of (":1.7",
  // ":1.7", "") the name has left the bus, and every entry equal to ":1.7" goes, including
  // repeated registrations.
  if (*newOwner) return;
  std::erase(self->m_items, std::string(name));
}

CGVariantPtr CStatusNotifierWatcher::Call(const std::string& item, const std::string& path,
                                          const std::string& interface, const std::string& method,
                                          GVariant* parameters, std::string* error) {
  CPendingCall pending;
  // The call gives up before the wait does, so the answer never outlives
  // pending.
  g_dbus_connection_call(
      m_connection.get(), item.c_str(), path.c_str(), interface.c_str(), method.c_str(), parameters, nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* connection, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<CPendingCall*>(data);
        call->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &call->error);
        call->done = true;
      },
      &pending);
  RunUntil([&] { return pending.done; }, 10000);
  CGErrorPtr errorOwner(pending.error);
  // A call that succeeds clears *error, so no message from an earlier call is left there.
  if (error) *error = pending.error ? pending.error->message : "";
  return CGVariantPtr(pending.reply);
}

CGVariantPtr CStatusNotifierWatcher::Properties(const std::string& item, const std::string& path,
                                                const std::string& interface) {
  CGVariantPtr reply = Call(item, path, "org.freedesktop.DBus.Properties", "GetAll",
                            g_variant_new("(s)", interface.c_str()));
  if (!reply) return nullptr;
  // GetAll answers with a tuple around the dictionary, (a{sv}). The child carries a reference of
  // its own and stays valid when reply is released.
  return CGVariantPtr(g_variant_get_child_value(reply.get(), 0));
}
