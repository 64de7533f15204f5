#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "GObjectRef.h"

// The desktop's global shortcuts portal as a test's own stand-in, on a
// connection of its own to the bus at an address: it takes the portal's
// well-known name when built and gives it up when destroyed. It opens the
// sessions asked for and binds the shortcuts handed to it, answering each
// request through its request object as the portal does; the test presses
// a bound shortcut, changes the answer, or closes a session as the desktop
// would.
class CGlobalShortcutsPortal {
 public:
  // How the desktop answers BindShortcuts.
  enum class EAnswer {
    Bind,       // Each shortcut with its preferred trigger as its keys.
    NoTrigger,  // Each shortcut, but without keys (the user gave none).
    Refuse,     // The user cancelled.
  };

  struct CShortcut {
    std::string id, description, preferredTrigger;
  };

  explicit CGlobalShortcutsPortal(const std::string& busAddress, EAnswer answer = EAnswer::Bind);
  ~CGlobalShortcutsPortal();
  CGlobalShortcutsPortal(const CGlobalShortcutsPortal&) = delete;
  CGlobalShortcutsPortal& operator=(const CGlobalShortcutsPortal&) = delete;

  // Whether the bus has granted the portal's name.
  bool Owned() const { return m_owned; }
  // The shortcuts bound so far, in every session, as the clients asked.
  const std::vector<CShortcut>& Bound() const { return m_bound; }
  // Sessions open (neither closed by the client nor by Close).
  int OpenSessions() const { return static_cast<int>(m_sessions.size()); }

  // Presses the shortcut with this id in every open session.
  void Activate(const std::string& id);
  // Closes every open session as the desktop does.
  void CloseSessions();

 private:
  struct CSession {
    std::string path, owner;
    guint registration = 0;
  };

  static void OnMethodCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                           const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                           gpointer self);
  static GVariant* OnGetProperty(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                 const char* property, GError** error, gpointer self);
  // Answers a request with a response, after the call's own reply.
  void Respond(const std::string& sender, const std::string& path, guint32 response, GVariant* results);
  std::string RequestPath(const std::string& sender, GVariant* options) const;
  void CreateSession(const char* sender, GVariant* parameters, GDBusMethodInvocation* invocation);
  void BindShortcuts(const char* sender, GVariant* parameters, GDBusMethodInvocation* invocation);
  void Forget(const std::string& path);

  CGObjectRef<GDBusConnection> m_connection;
  EAnswer m_answer;
  guint m_registration = 0;
  guint m_name = 0;
  bool m_owned = false;
  std::vector<CShortcut> m_bound;
  std::vector<CSession> m_sessions;
};
