/*
 * Plays the desktop portal's global shortcuts on the bus it is given, so that a client can be
 * tested without a desktop. The constructor connects, exports the portal object and asks for the
 * portal's name; calls then arrive in OnMethodCall, which needs a running main loop. CreateSession
 * and BindShortcuts first return a request path and then send the outcome as a Response signal
 * from that path. m_sessions ties these calls to Activate and CloseSessions, which signal the
 * owner of each session. EAnswer decides how a binding is answered.
 */
#include "GlobalShortcutsPortal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "GLibPtr.h"

namespace {

constexpr const char* kName = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";

// GDBus checks incoming calls against this description, so the handlers can rely on the argument
// types when they unpack them. The order of the interfaces matters: the portal object is
// registered with the first and a session with the second.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg name="options" type="a{sv}" direction="in"/>
      <arg name="handle" type="o" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg name="session_handle" type="o" direction="in"/>
      <arg name="shortcuts" type="a(sa{sv})" direction="in"/>
      <arg name="parent_window" type="s" direction="in"/>
      <arg name="options" type="a{sv}" direction="in"/>
      <arg name="request_handle" type="o" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Session">
    <method name="Close"/>
  </interface>
</node>)xml";

// Parsed on the first call and kept until the program ends, so the interface descriptions used for
// registering stay valid.
GDBusNodeInfo* Node() {
  static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node;
}

// A caller's unique name as the portal writes it into object paths.
std::string PathElement(const std::string& sender) {
  // ":1.42" becomes "1_42". Without a colon rfind gives npos, and adding 1 wraps to 0, which keeps
  // the whole string.
  std::string element = sender.substr(sender.rfind(':') + 1);
  std::replace(element.begin(), element.end(), '.', '_');
  return element;
}

// The text found is borrowed from options and copied into the returned string. A missing key, or a
// value that is not a string, gives otherwise.
std::string Token(GVariant* options, const char* key, const char* otherwise) {
  const char* token = nullptr;
  return g_variant_lookup(options, key, "&s", &token) ? token : otherwise;
}

}  // namespace

CGlobalShortcutsPortal::CGlobalShortcutsPortal(const std::string& busAddress, EAnswer answer) : m_answer(answer) {
  GError* error = nullptr;
  // A connection of its own to a message bus needs both flags: one to authenticate as a client,
  // the other to register with the bus and get a unique name.
  m_connection = CGObjectRef<GDBusConnection>::Adopt(g_dbus_connection_new_for_address_sync(
      busAddress.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error));
  // Reported as a test failure rather than thrown; the destructor sees the empty connection and
  // has nothing to undo.
  if (!m_connection) {
    CGErrorPtr owner(error);
    ADD_FAILURE() << "no connection to the bus at " << busAddress << ": " << error->message;
    return;
  }
  static const GDBusInterfaceVTable vtable{OnMethodCall, OnGetProperty, nullptr, {}};
  // Exported before the name is requested, so a client that sees the name appear finds the object
  // in place.
  m_registration = g_dbus_connection_register_object(m_connection.get(), kPath, Node()->interfaces[0], &vtable, this,
                                                     nullptr, nullptr);
  // The name is granted asynchronously: m_owned turns true only once the main loop has run the
  // first callback, and false again if the name is lost.
  m_name = g_bus_own_name_on_connection(
      m_connection.get(), kName, G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const char*, gpointer self) { static_cast<CGlobalShortcutsPortal*>(self)->m_owned = true; },
      [](GDBusConnection*, const char*, gpointer self) { static_cast<CGlobalShortcutsPortal*>(self)->m_owned = false; },
      this, nullptr);
}

CGlobalShortcutsPortal::~CGlobalShortcutsPortal() {
  if (!m_connection) return;
  g_bus_unown_name(m_name);
  // Each session object was registered with this as its data, so none may stay behind when the
  // portal is gone.
  for (const CSession& session : m_sessions) {
    g_dbus_connection_unregister_object(m_connection.get(), session.registration);
  }
  g_dbus_connection_unregister_object(m_connection.get(), m_registration);
  // Signals are only queued when emitted; this sends what is left before the connection is
  // released.
  g_dbus_connection_flush_sync(m_connection.get(), nullptr, nullptr);
}

// Serves the portal object and the session objects alike. GDBus turns away methods an object's
// interface does not have, so the last branch can only be Close.
void CGlobalShortcutsPortal::OnMethodCall(GDBusConnection*, const char* sender, const char* path, const char*,
                                          const char* method, GVariant* parameters,
                                          GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<CGlobalShortcutsPortal*>(data);
  if (g_str_equal(method, "CreateSession")) {
    self->CreateSession(sender, parameters, invocation);
  } else if (g_str_equal(method, "BindShortcuts")) {
    self->BindShortcuts(sender, parameters, invocation);
  } else {  // A session's Close.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    self->Forget(path);
  }
}

// version is the only property described, so the name asked for needs no check.
GVariant* CGlobalShortcutsPortal::OnGetProperty(GDBusConnection*, const char*, const char*, const char*,
                                                const char*, GError**, gpointer) {
  return g_variant_new_uint32(1);
}

// Built from the caller's name and its own token, so the caller can work out the path and listen
// for the Response before it calls. Sender ":1.42" with token "t1" gives a path ending in
// /request/1_42/t1.
std::string CGlobalShortcutsPortal::RequestPath(const std::string& sender, GVariant* options) const {
  return std::string(kPath) + "/request/" + PathElement(sender) + "/" + Token(options, "handle_token", "request");
}

void CGlobalShortcutsPortal::CreateSession(const char* sender, GVariant* parameters,
                                           GDBusMethodInvocation* invocation) {
  GVariant* options = nullptr;
  g_variant_get(parameters, "(@a{sv})", &options);
  // The "@" in the format hands over a reference of its own, which this releases.
  CGVariantPtr owner(options);
  const std::string request = RequestPath(sender, options);
  CSession session{std::string(kPath) + "/session/" + PathElement(sender) + "/" +
                       Token(options, "session_handle_token", "session"),
                   sender};
  static const GDBusInterfaceVTable vtable{OnMethodCall, nullptr, nullptr, {}};
  session.registration = g_dbus_connection_register_object(m_connection.get(), session.path.c_str(),
                                                           Node()->interfaces[1], &vtable, this, nullptr, nullptr);
  // Stored only after registering, so that the copy in the list has the registration id that
  // Forget needs.
  m_sessions.push_back(session);
  // The reply goes out before the signal, so the caller knows the request path by the time the
  // Response arrives.
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
  GVariantBuilder results;
  g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(session.path.c_str()));
  Respond(sender, request, 0, g_variant_builder_end(&results));
}

void CGlobalShortcutsPortal::BindShortcuts(const char* sender, GVariant* parameters,
                                           GDBusMethodInvocation* invocation) {
  GVariant* shortcuts = nullptr;
  GVariant* options = nullptr;
  // The session handle and the parent window are skipped with null; the other two come as
  // references that the owners below release.
  g_variant_get(parameters, "(&o@a(sa{sv})&s@a{sv})", nullptr, &shortcuts, nullptr, &options);
  CGVariantPtr shortcutsOwner(shortcuts), optionsOwner(options);
  const std::string request = RequestPath(sender, options);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
  GVariantBuilder bound;
  g_variant_builder_init(&bound, G_VARIANT_TYPE("a(sa{sv})"));
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const char* id = nullptr;
  GVariant* properties = nullptr;
  while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
    CGVariantPtr propertiesOwner(properties);
    const std::string trigger = Token(properties, "preferred_trigger", "");
    // Recorded whatever the answer will be, so a test can see what was asked for even when the
    // binding is refused.
    m_bound.push_back({id, Token(properties, "description", ""), trigger});
    GVariantBuilder given;
    g_variant_builder_init(&given, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&given, "{sv}", "description", g_variant_new_string(m_bound.back().description.c_str()));
    // With any answer but Bind the trigger is reported empty, as for a shortcut that has no key
    // assigned.
    g_variant_builder_add(&given, "{sv}", "trigger_description",
                          g_variant_new_string(m_answer == EAnswer::Bind ? trigger.c_str() : ""));
    // Adding the builder by address also ends it, so given needs no closing call of its own.
    g_variant_builder_add(&bound, "(sa{sv})", id, &given);
  }
  GVariantBuilder results;
  g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_builder_end(&bound));
  // In the portal's protocol 0 is success and 1 means the user cancelled. The list of shortcuts is
  // sent in both cases.
  Respond(sender, request, m_answer == EAnswer::Refuse ? 1 : 0, g_variant_builder_end(&results));
}

// Addressed to the caller alone. Nothing is exported at the request path, since a signal can be
// sent from a path without an object. The results are consumed by the message.
void CGlobalShortcutsPortal::Respond(const std::string& sender, const std::string& path, guint32 response,
                                     GVariant* results) {
  g_dbus_connection_emit_signal(m_connection.get(), sender.c_str(), path.c_str(), "org.freedesktop.portal.Request",
                                "Response", g_variant_new("(u@a{sv})", response, results), nullptr);
}

// The id is sent as given, without a look at m_bound. The time is in milliseconds, hence the
// division of the microsecond clock by 1000.
void CGlobalShortcutsPortal::Activate(const std::string& id) {
  for (const CSession& session : m_sessions) {
    // The portal tells only the session's owner.
    g_dbus_connection_emit_signal(m_connection.get(), session.owner.c_str(), kPath, kInterface, "Activated",
                                  g_variant_new("(ost@a{sv})", session.path.c_str(), id.c_str(),
                                                guint64(g_get_real_time() / 1000),
                                                g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                  nullptr);
  }
}

void CGlobalShortcutsPortal::CloseSessions() {
  while (!m_sessions.empty()) {
    // A copy, because Forget erases the entry while its path is still in use. Each round removes
    // one entry, which ends the loop.
    const CSession session = m_sessions.back();
    g_dbus_connection_emit_signal(m_connection.get(), session.owner.c_str(), session.path.c_str(),
                                  "org.freedesktop.portal.Session", "Closed",
                                  g_variant_new("(@a{sv})", g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                  nullptr);
    Forget(session.path);
  }
}

// Shared by a client's Close and by CloseSessions. A path that is not in the list changes nothing.
void CGlobalShortcutsPortal::Forget(const std::string& path) {
  auto session = std::find_if(m_sessions.begin(), m_sessions.end(),
                              [&](const CSession& s) { return s.path == path; });
  if (session == m_sessions.end()) return;
  // Has to come before the erase, which invalidates the iterator that holds the registration id.
  g_dbus_connection_unregister_object(m_connection.get(), session->registration);
  m_sessions.erase(session);
}
