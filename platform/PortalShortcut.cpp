/*
 * Binds one shortcut through a chain of asynchronous calls on the session bus, each begun by the
 * answer to the one before: the bus, the portal's version, CreateSession, then BindShortcuts. The
 * last two answer twice: the method reply gives only a request path, and the outcome comes later
 * as a Response signal, which OnResponse hands to the handler kept in m_onResponse. One response
 * watch and one handler are held at a time, so requests must follow each other. Once the session
 * is open, portal signals drive the two callbacks, and m_session decides which signals are this
 * object's.
 */
#include "PortalShortcut.h"

#include <gtk/gtk.h>

#include <utility>

#include "GLibPtr.h"

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";
constexpr guint32 kResponseSuccess = 0;

// False for a null error. The call callbacks ask this before they touch their data pointer: the
// destructor cancels the pending calls, so after a cancellation that pointer may name an object
// that is gone.
bool Cancelled(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// Tokens name requests and sessions: unique within this connection, and
// valid object path elements.
std::string NewToken() {
  // Shared by all shortcuts of the process, since they may use the same bus connection: the first
  // tokens are orvane1, orvane2 and so on, whichever object asks.
  static unsigned counter = 0;
  return "orvane" + std::to_string(++counter);
}

// The part of a request's object path that names its caller: the unique
// name without its colon, dots made underscores.
std::string SenderElement(GDBusConnection* connection) {
  // For example, ":1.42" becomes "1_42", which makes the first request's path
  // /org/freedesktop/portal/desktop/request/1_42/orvane1.
  std::string name = g_dbus_connection_get_unique_name(connection);
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name;
}

}  // namespace

std::string PortalTrigger(const std::string& accelerator) {
  guint key = 0;
  GdkModifierType modifiers = GdkModifierType(0);
  // A string that does not parse leaves key at 0, which ends in the empty trigger below.
  gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers);
  const char* name = key ? gdk_keyval_name(key) : nullptr;
  if (!name) return {};
  std::string trigger;
  // The table's order sets the order of the result, whatever order the accelerator used:
  // "<Shift><Control>a" gives "CTRL+SHIFT+a". A modifier that is not in the table is dropped.
  const std::pair<GdkModifierType, const char*> names[] = {
      {GDK_CONTROL_MASK, "CTRL"}, {GDK_MOD1_MASK, "ALT"}, {GDK_SHIFT_MASK, "SHIFT"}, {GDK_SUPER_MASK, "LOGO"}};
  for (const auto& [mask, modifier] : names) {
    if (modifiers & mask) trigger += std::string(modifier) + "+";
  }
  return trigger + name;
}

CPortalShortcut::CPortalShortcut(std::string id, std::string description, const std::string& accelerator,
                                 std::function<void(bool bound)> bound, std::function<void()> activated)
    : m_id(std::move(id)),
      m_description(std::move(description)),
      m_trigger(PortalTrigger(accelerator)),
      m_bound(std::move(bound)),
      m_activated(std::move(activated)) {
  // The answer arrives from the main loop, after the constructor has returned, so bound is not
  // called from within it.
  g_bus_get(G_BUS_TYPE_SESSION, m_cancel.get(), OnBus, this);
}

CPortalShortcut::~CPortalShortcut() {
  // Comes first, so that calls still in flight end as cancelled and their callbacks return without
  // using this object. Signal subscriptions do not heed the cancellable and are removed one by one
  // below.
  g_cancellable_cancel(m_cancel.get());
  // Without a connection there can be neither a subscription nor a session to undo.
  if (!m_connection) return;
  StopWatchingResponse();
  if (m_portalWatch) g_dbus_connection_signal_unsubscribe(m_connection.get(), m_portalWatch);
  if (m_closedWatch) g_dbus_connection_signal_unsubscribe(m_connection.get(), m_closedWatch);
  // The desktop forgets the session with it; the session goes with the
  // connection at the latest. The call keeps the connection until it is
  // answered, so it is sent even where this object held the last
  // reference to the connection.
  if (!m_session.empty()) {
    // Sent without m_cancel, which is cancelled by now and would stop this call too, and without a
    // pointer to this object, which is gone when the answer comes. The callback only takes the
    // reply in order to free it.
    g_dbus_connection_call(
        m_connection.get(), kPortal, m_session.c_str(), kSessionInterface, "Close", nullptr, nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        [](GObject* connection, GAsyncResult* result, gpointer) {
          CGVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, nullptr));
        },
        nullptr);
  }
}

void CPortalShortcut::OnBus(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GDBusConnection* connection = g_bus_get_finish(result, &error);
  CGErrorPtr errorOwner(error);
  if (Cancelled(error)) return;
  auto* self = static_cast<CPortalShortcut*>(data);
  if (!connection) {
    self->Fail("there is no session bus", error);
    return;
  }
  // g_bus_get_finish hands over a reference, which is adopted here rather than added to.
  self->m_connection = CGObjectRef<GDBusConnection>::Adopt(connection);
  // The portal starts on demand; a portal without the interface (a desktop
  // whose backend has no global shortcuts) has no such property.
  g_dbus_connection_call(connection, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kInterface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                         -1, self->m_cancel.get(), OnVersion, self);
}

// Only the success of the property read counts; the version number itself is not looked at.
void CPortalShortcut::OnVersion(GObject* connection, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  CGVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error));
  CGErrorPtr errorOwner(error);
  if (Cancelled(error)) return;
  auto* self = static_cast<CPortalShortcut*>(data);
  if (error) {
    self->Fail("the desktop offers no global shortcuts", error);
    return;
  }
  // With no signal name given, this one subscription delivers both Activated and ShortcutsChanged.
  // It is made before the session exists; until then m_session is empty and matches no session
  // path.
  self->m_portalWatch = g_dbus_connection_signal_subscribe(self->m_connection.get(), kPortal, kInterface, nullptr,
                                                           kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                           OnPortalSignal, self, nullptr);
  // Two tokens go into this call, one for the request and one for the session. With a fresh
  // counter they are orvane1 and orvane2, and the later BindShortcuts request gets orvane3.
  const std::string token = self->ExpectResponse(&CPortalShortcut::OnSessionCreated);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(NewToken().c_str()));
  self->CallRequest("CreateSession", g_variant_new("(a{sv})", &options));
}

std::string CPortalShortcut::ExpectResponse(CResponseHandler handler) {
  // The path is worked out from the caller's name and the token, which is why the watch can stand
  // before the call is sent. The caller must put the returned token into the request's
  // handle_token option, or the response comes on another path.
  const std::string token = NewToken();
  m_onResponse = handler;
  WatchResponse(std::string(kPortalPath) + "/request/" + SenderElement(m_connection.get()) + "/" + token);
  return token;
}

void CPortalShortcut::WatchResponse(const std::string& path) {
  // Clears m_requestPath as well, so the new path is stored after it. m_onResponse is left alone:
  // when OnRequestCalled moves the watch to another path, the same handler still gets the
  // response.
  StopWatchingResponse();
  m_requestPath = path;
  m_responseWatch = g_dbus_connection_signal_subscribe(m_connection.get(), kPortal, kRequestInterface, "Response",
                                                       path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnResponse,
                                                       this, nullptr);
}

void CPortalShortcut::StopWatchingResponse() {
  if (m_responseWatch) g_dbus_connection_signal_unsubscribe(m_connection.get(), m_responseWatch);
  m_responseWatch = 0;
  m_requestPath.clear();
}

void CPortalShortcut::CallRequest(const char* method, GVariant* parameters) {
  // The expected "(o)" is just the request's path. A user who takes long over the desktop's dialog
  // does not run into this call's timeout, as the decision comes by signal. The call takes over
  // the floating parameters.
  g_dbus_connection_call(m_connection.get(), kPortal, kPortalPath, kInterface, method, parameters,
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, m_cancel.get(), OnRequestCalled, this);
}

void CPortalShortcut::OnRequestCalled(GObject* connection, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  CGVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error));
  CGErrorPtr errorOwner(error);
  if (Cancelled(error)) return;
  auto* self = static_cast<CPortalShortcut*>(data);
  if (error) {
    self->StopWatchingResponse();
    self->Fail("the global shortcuts portal refused a request", error);
    return;
  }
  // A portal older than the token convention answers on a path of its own.
  const char* path = nullptr;
  // path points into reply and is valid only as long as reply is; WatchResponse keeps a copy of
  // its own.
  g_variant_get(reply.get(), "(&o)", &path);
  if (self->m_responseWatch && self->m_requestPath != path) self->WatchResponse(path);
}

void CPortalShortcut::OnResponse(GDBusConnection*, const char*, const char*, const char*, const char*,
                                 GVariant* parameters, gpointer data) {
  auto* self = static_cast<CPortalShortcut*>(data);
  // The handler is taken out and the watch ended before the handler runs, because OnSessionCreated
  // sets up the next handler and watch through ExpectResponse. Clearing them afterwards would wipe
  // out those of BindShortcuts.
  const CResponseHandler handler = std::exchange(self->m_onResponse, nullptr);
  self->StopWatchingResponse();
  if (!handler) return;
  guint32 response = 0;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &response, &results);
  CGVariantPtr resultsOwner(results);
  (self->*handler)(response, results);
}

void CPortalShortcut::OnSessionCreated(guint32 response, GVariant* results) {
  // The handle is a string in the portal's documentation and an object
  // path in some backends' answers.
  CGVariantPtr handle(g_variant_lookup_value(results, "session_handle", nullptr));
  // The type is checked because g_variant_get_string below takes only string-like values. A
  // missing handle counts as a failure even when the response is 0.
  if (response != kResponseSuccess || !handle ||
      !(g_variant_is_of_type(handle.get(), G_VARIANT_TYPE_STRING) ||
        g_variant_is_of_type(handle.get(), G_VARIANT_TYPE_OBJECT_PATH))) {
    g_message("The desktop did not open a global shortcuts session (response %u)", response);
    m_bound(false);
    return;
  }
  // From here on the destructor has a session to close, and portal signals can match this object.
  m_session = g_variant_get_string(handle.get(), nullptr);
  m_closedWatch = g_dbus_connection_signal_subscribe(m_connection.get(), kPortal, kSessionInterface, "Closed",
                                                     m_session.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                     OnSessionClosed, this, nullptr);
  const std::string token = ExpectResponse(&CPortalShortcut::OnShortcutsBound);
  GVariantBuilder shortcut;
  g_variant_builder_init(&shortcut, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&shortcut, "{sv}", "description", g_variant_new_string(m_description.c_str()));
  // Without a usable accelerator the option is left out, and the desktop is asked to bind the
  // shortcut with no preference stated.
  if (!m_trigger.empty()) {
    g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger", g_variant_new_string(m_trigger.c_str()));
  }
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
  // Adding a builder to a container, or passing it to g_variant_new, ends it and uses it up, so
  // none of the three is cleared by hand.
  g_variant_builder_add(&shortcuts, "(sa{sv})", m_id.c_str(), &shortcut);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  CallRequest("BindShortcuts",
              g_variant_new("(oa(sa{sv})sa{sv})", m_session.c_str(), &shortcuts, "", &options));
}

void CPortalShortcut::OnShortcutsBound(guint32 response, GVariant* results) {
  // Null when the entry is missing or of another type; the test for it below keeps HasTrigger from
  // being given null.
  CGVariantPtr shortcuts(g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")));
  if (response != kResponseSuccess) g_message("The desktop did not bind the global shortcut (response %u)", response);
  m_bound(response == kResponseSuccess && shortcuts && HasTrigger(shortcuts.get()));
}

bool CPortalShortcut::HasTrigger(GVariant* shortcuts) const {
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const char* id = nullptr;
  GVariant* properties = nullptr;
  bool found = false;
  // g_variant_iter_next gives a new reference to each properties dictionary and does not release
  // the last one, hence the owner in the loop. An entry with the right id but a missing or empty
  // trigger_description does not count, so a shortcut that is listed without keys is reported as
  // not bound.
  while (!found && g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
    CGVariantPtr owner(properties);
    const char* trigger = nullptr;
    found = m_id == id && g_variant_lookup(properties, "trigger_description", "&s", &trigger) && *trigger;
  }
  return found;
}

void CPortalShortcut::OnPortalSignal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                                     GVariant* parameters, gpointer data) {
  auto* self = static_cast<CPortalShortcut*>(data);
  // The type is checked before unpacking, as g_variant_get needs an exact match; a signal of
  // another shape is ignored. The subscription is not limited to one session, so session and id
  // are both compared.
  if (g_str_equal(signal, "Activated") && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) {
    const char* session = nullptr;
    const char* id = nullptr;
    g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
    if (self->m_session == session && self->m_id == id) self->m_activated();
  } else if (g_str_equal(signal, "ShortcutsChanged") &&
             g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oa(sa{sv}))"))) {
    const char* session = nullptr;
    GVariant* shortcuts = nullptr;
    g_variant_get(parameters, "(&o@a(sa{sv}))", &session, &shortcuts);
    CGVariantPtr owner(shortcuts);
    if (self->m_session == session) self->m_bound(self->HasTrigger(shortcuts));
  }
}

void CPortalShortcut::OnSessionClosed(GDBusConnection*, const char*, const char*, const char*, const char*,
                                      GVariant*, gpointer data) {
  auto* self = static_cast<CPortalShortcut*>(data);
  g_message("The desktop closed the global shortcuts session");
  // The watch is set to 0 and the session emptied so that the destructor neither unsubscribes
  // twice nor closes a session that has ended. No new session is opened here.
  g_dbus_connection_signal_unsubscribe(self->m_connection.get(), std::exchange(self->m_closedWatch, 0));
  self->m_session.clear();
  self->m_bound(false);
}

// Used where a bus or portal call itself fails; a response that declines the request is logged by
// its own handler. The error stays the caller's.
void CPortalShortcut::Fail(const char* what, const GError* error) {
  g_debug("No global shortcut through the portal: %s (%s)", what, error ? error->message : "");
  m_bound(false);
}
