#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GObjectRef.h"

// A desktop notification service of a test's own
// (org.freedesktop.Notifications), on a connection of its own to the
// session bus: it writes down every notification it is asked to show or to
// close, and clicks them as a person would.
class CNotificationService {
 public:
  struct CShown {
    std::uint32_t id;
    std::string appName;
    std::string summary;
    std::string body;
    std::vector<std::string> actions;
    bool closed = false;  // Closed by the program.
  };

  CNotificationService();
  ~CNotificationService();
  CNotificationService(const CNotificationService&) = delete;
  CNotificationService& operator=(const CNotificationService&) = delete;

  // Whether the bus has granted the service's name.
  bool Owned() const { return m_owned; }
  const std::vector<CShown>& Shown() const { return m_shown; }

  // Clicks the notification: its default action, then it closes.
  void Click(std::uint32_t id);

 private:
  static void OnMethodCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                           const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                           gpointer self);
  void Emit(const char* signal, GVariant* parameters);

  CGObjectRef<GDBusConnection> m_connection;
  guint m_registration = 0;
  guint m_name = 0;
  bool m_owned = false;
  std::vector<CShown> m_shown;
};
