/*
 * Sends notifications to the desktop's service and runs a callback when one is clicked. Show files
 * the callback in m_shown under the program's own key and calls Notify without waiting; the reply
 * brings the service's id to OnShown, which stores it in that entry. OnSignal finds entries by
 * this id, runs the callback on a click and drops the entry once the notification closes. Entries
 * exist only after Connect has succeeded, so the methods that work on them can rely on m_bus.
 */
#include "DesktopNotifications.h"

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// The action a click on the notification itself runs.
constexpr const char* kDefaultAction = "default";

// What a Notify call needs to find its notification again.
struct CPendingShow {
  // Not owned, and valid only until the destructor cancels the call.
  CDesktopNotifications* self;
  CDesktopNotifications::Key key;
};

}  // namespace

CDesktopNotifications::CDesktopNotifications() = default;

CDesktopNotifications::~CDesktopNotifications() {
  // Pending Notify calls now finish as cancelled, the one outcome whose handler leaves self alone;
  // otherwise they would reach into a destroyed object.
  g_cancellable_cancel(m_cancellable.get());
  if (m_subscription) g_dbus_connection_signal_unsubscribe(m_bus.get(), m_subscription);
}

bool CDesktopNotifications::Connect() {
  if (m_bus) return true;
  GError* error = nullptr;
  // The session bus is the one connection the program already holds.
  m_bus = CGObjectRef<GDBusConnection>::Adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!m_bus) {
    g_message("Notifications cannot be shown without a session bus: %s", error->message);
    g_error_free(error);
    // m_bus stays empty, so the next Show tries to connect again.
    return false;
  }
  // Null as the signal name lets both ActionInvoked and NotificationClosed in through one
  // subscription.
  m_subscription = g_dbus_connection_signal_subscribe(m_bus.get(), kService, kInterface, nullptr, kPath, nullptr,
                                                      G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, this, nullptr);
  return true;
}

CDesktopNotifications::Key CDesktopNotifications::Show(const std::string& title, const std::string& body,
                                                       std::function<void()> activated) {
  if (!Connect()) return 0;
  const Key key = m_nextKey++;
  // Entered before the call goes out, so that OnShown can tell from a missing entry that Withdraw
  // came first.
  m_shown[key] = CShown{std::move(activated)};
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // The service reads actions as pairs of key and label, so one action takes two strings.
  g_variant_builder_add(&actions, "s", kDefaultAction);
  g_variant_builder_add(&actions, "s", "打开");
  const char* appName = g_get_application_name();
  g_dbus_connection_call(
      m_bus.get(), kService, kPath, kInterface, "Notify",
      g_variant_new("(susssasa{sv}i)", appName ? appName : "", 0u, "", title.c_str(), body.c_str(), &actions, nullptr,
                    -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, m_cancellable.get(),
      [](GObject* bus, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<CPendingShow*>(data);
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
        if (reply) {
          guint32 serverId = 0;
          g_variant_get(reply, "(u)", &serverId);
          g_variant_unref(reply);
          pending->self->OnShown(pending->key, serverId);
        } else {
          if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            g_message("The desktop did not show a notification: %s", error->message);
            // No id will ever arrive for this entry, so it goes, and a later Withdraw of its key
            // does nothing.
            pending->self->m_shown.erase(pending->key);
          }
          g_error_free(error);
        }
        delete pending;
      },
      new CPendingShow{this, key});
  return key;
}

void CDesktopNotifications::OnShown(Key key, guint32 serverId) {
  const auto shown = m_shown.find(key);
  // Withdrawn before the service answered.
  if (shown == m_shown.end()) return Close(serverId);
  shown->second.serverId = serverId;
}

void CDesktopNotifications::Withdraw(Key key) {
  const auto shown = m_shown.find(key);
  if (shown == m_shown.end()) return;
  const guint32 serverId = shown->second.serverId;
  m_shown.erase(shown);
  // The id is 0 until the service answers; there is nothing to close yet then, and OnShown closes
  // the notification when the id arrives.
  if (serverId) Close(serverId);
}

void CDesktopNotifications::Close(guint32 serverId) {
  // With no callback and no cancellable, the call never refers back to this object and may outlast
  // it.
  g_dbus_connection_call(m_bus.get(), kService, kPath, kInterface, "CloseNotification",
                         g_variant_new("(u)", serverId), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                         nullptr);
}

void CDesktopNotifications::OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* signal, GVariant* parameters, gpointer data) {
  auto* self = static_cast<CDesktopNotifications*>(data);
  guint32 serverId = 0;
  auto find = [self](guint32 id) {
    for (auto it = self->m_shown.begin(); it != self->m_shown.end(); ++it) {
      // Entries still waiting for their id hold 0, so 0 must match none of them.
      if (it->second.serverId == id && id != 0) return it;
    }
    return self->m_shown.end();
  };
  // The type is tested first because g_variant_get requires its format to match the data.
  if (g_strcmp0(signal, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &serverId, &action);
    const auto shown = find(serverId);
    if (shown == self->m_shown.end() || g_strcmp0(action, kDefaultAction) != 0) return;
    // The call may withdraw it, or show others.
    const std::function<void()> activated = shown->second.activated;
    if (activated) activated();
  } else if (g_strcmp0(signal, "NotificationClosed") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &serverId, &reason);
    const auto shown = find(serverId);
    if (shown != self->m_shown.end()) self->m_shown.erase(shown);
  }
}
