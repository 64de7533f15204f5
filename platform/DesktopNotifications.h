#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "GObjectRef.h"

// Notifications shown by the desktop's notification service
// (org.freedesktop.Notifications on the session bus), under the
// application's name. A click on one runs what it was shown with. Every
// call is asynchronous; without a session bus or a service, notifications
// are dropped and logged.
class CDesktopNotifications {
 public:
  // The program's key of a notification it shows; 0 is none.
  using Key = std::uint64_t;

  CDesktopNotifications();
  // Withdraws nothing: notifications shown stay up, their clicks unheard.
  ~CDesktopNotifications();
  CDesktopNotifications(const CDesktopNotifications&) = delete;
  CDesktopNotifications& operator=(const CDesktopNotifications&) = delete;

  // Shows title and body; activated runs when the user clicks the
  // notification (its default action), until it is closed or withdrawn.
  Key Show(const std::string& title, const std::string& body, std::function<void()> activated);
  // Takes the notification down.
  void Withdraw(Key key);

 private:
  struct CShown {
    std::function<void()> activated;
    guint32 serverId = 0;  // The service's id, once it answered.
  };

  bool Connect();
  void OnShown(Key key, guint32 serverId);
  void Close(guint32 serverId);
  static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                       GVariant* parameters, gpointer self);

  CGObjectRef<GDBusConnection> m_bus;
  CGObjectRef<GCancellable> m_cancellable = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
  guint m_subscription = 0;
  Key m_nextKey = 1;
  std::map<Key, CShown> m_shown;
};
