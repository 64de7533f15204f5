/*
 * Serves the notification interface over D-Bus from inside the test process. The constructor opens
 * a private connection, registers the object and asks for the bus name; from then on GDBus
 * delivers calls to OnMethodCall through the main context, so the test has to run its main loop
 * for the name to be granted and for calls to be answered. Notify appends to m_shown, and a
 * notification's id is its position there plus one, which CloseNotification relies on to find it
 * again. Signals to the clients go out through Emit.
 */
#include "NotificationService.h"

#include <gtest/gtest.h>

#include "GLibPtr.h"

namespace {

// Both the bus name to own and the interface name that Emit puts on its signals.
constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// GDBus checks incoming calls against this description and rejects undeclared methods or wrong
// argument types before OnMethodCall runs, so a method added there has to be declared here as
// well.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities">
      <arg type="as" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" direction="in"/>
      <arg type="u" direction="in"/>
      <arg type="s" direction="in"/>
      <arg type="s" direction="in"/>
      <arg type="s" direction="in"/>
      <arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/>
      <arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg type="u" direction="in"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed">
      <arg type="u"/>
      <arg type="u"/>
    </signal>
    <signal name="ActionInvoked">
      <arg type="u"/>
      <arg type="s"/>
    </signal>
  </interface>
</node>)xml";

// Why a notification closed, as the service tells: dismissed by the user,
// closed by a call.
constexpr guint32 kDismissed = 2;
constexpr guint32 kClosedByCall = 3;

}  // namespace

CNotificationService::CNotificationService() {
  GError* error = nullptr;
  CGCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (address) {
    // A connection made from the address, not the process's shared one from g_bus_get, so the
    // service has a unique name of its own and can be closed without cutting off the program under
    // test.
    m_connection = CGObjectRef<GDBusConnection>::Adopt(g_dbus_connection_new_for_address_sync(
        address.get(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
  }
  // The object stays usable as an empty shell: Owned() remains false and the destructor has
  // nothing to undo.
  if (!m_connection) {
    CGErrorPtr owner(error);
    ADD_FAILURE() << "no session bus: " << error->message;
    return;
  }
  // Parsed once and kept for the life of the process, shared by every instance.
  static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable{OnMethodCall, nullptr, nullptr, {}};
  // Registered before the name is requested, so a client that sees the name appear finds the
  // object already there.
  m_registration =
      g_dbus_connection_register_object(m_connection.get(), kPath, node->interfaces[0], &vtable, this, nullptr, nullptr);
  // If another connection holds the name, this one waits in the queue and m_owned stays false
  // until the name is handed over.
  m_name = g_bus_own_name_on_connection(
      m_connection.get(), kName, G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const char*, gpointer self) { static_cast<CNotificationService*>(self)->m_owned = true; },
      [](GDBusConnection*, const char*, gpointer self) { static_cast<CNotificationService*>(self)->m_owned = false; },
      this, nullptr);
}

CNotificationService::~CNotificationService() {
  if (!m_connection) return;
  g_bus_unown_name(m_name);
  g_dbus_connection_unregister_object(m_connection.get(), m_registration);
  g_dbus_connection_close_sync(m_connection.get(), nullptr, nullptr);
}

void CNotificationService::OnMethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<CNotificationService*>(data);
  if (g_strcmp0(method, "Notify") == 0) {
    const char *appName = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    guint32 replaces = 0;
    gint32 timeout = 0;
    GVariantIter* actions = nullptr;
    GVariant* hints = nullptr;
    // The "&s" strings point into parameters and are copied into CShown; the "as" iterator and the
    // "@a{sv}" hints are owned here and released below.
    g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &appName, &replaces, &icon, &summary, &body, &actions, &hints,
                  &timeout);
    CShown shown{static_cast<std::uint32_t>(self->m_shown.size() + 1), appName, summary, body, {}};
    const char* action = nullptr;
    while (g_variant_iter_next(actions, "&s", &action)) shown.actions.emplace_back(action);
    g_variant_iter_free(actions);
    g_variant_unref(hints);
    self->m_shown.push_back(shown);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", shown.id));
  } else if (g_strcmp0(method, "CloseNotification") == 0) {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    // Id 1 is element 0, and 0 or an id beyond the last leaves the records alone, though the call
    // is still answered and the signal sent.
    if (id >= 1 && id <= self->m_shown.size()) self->m_shown[id - 1].closed = true;
    g_dbus_method_invocation_return_value(invocation, nullptr);
    self->Emit("NotificationClosed", g_variant_new("(uu)", id, kClosedByCall));
  } else if (g_strcmp0(method, "GetCapabilities") == 0) {
    const char* capabilities[] = {"actions", "body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else {
    // Only GetServerInformation can arrive here, as the other declared methods are handled above.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "test", "orvane", "1", "1.2"));
  }
}

void CNotificationService::Click(std::uint32_t id) {
  // The action goes out before the closing, so a client that drops its record on
  // NotificationClosed still knows the id. The closed flag is left alone, since it records only
  // CloseNotification calls.
  Emit("ActionInvoked", g_variant_new("(us)", id, "default"));
  Emit("NotificationClosed", g_variant_new("(uu)", id, kDismissed));
}

void CNotificationService::Emit(const char* signal, GVariant* parameters) {
  // A null destination broadcasts the signal; the floating parameters are consumed by the call.
  g_dbus_connection_emit_signal(m_connection.get(), nullptr, kPath, kName, signal, parameters, nullptr);
}
