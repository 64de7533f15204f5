#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "GObjectRef.h"

// The portal's notation for a key written as GTK writes accelerators:
// "<Alt>q" is "ALT+q", "<Primary><Shift>F1" is "CTRL+SHIFT+F1" (modifiers
// CTRL, ALT, SHIFT, LOGO, then the key's keysym name). Empty for a string
// GTK cannot parse.
std::string PortalTrigger(const std::string& accelerator);

// One global shortcut bound through the desktop's global shortcuts portal
// (org.freedesktop.portal.GlobalShortcuts on the session bus), for as long
// as the object lives. It opens a portal session of its own and asks the
// desktop to bind the shortcut with the trigger it prefers; the desktop
// may let the user choose other keys, and its choice is respected.
// Every call is asynchronous. The outcome is reported once the desktop has
// answered, and again whenever it changes (the desktop closed the session,
// the user took the keys away or gave new ones).
class CPortalShortcut {
 public:
  // id names the shortcut to the desktop; description is what its settings
  // show; accelerator (GTK's notation) is the preferred trigger. bound
  // reports whether a key of the desktop's now fires the shortcut;
  // activated, each press of it.
  CPortalShortcut(std::string id, std::string description, const std::string& accelerator,
                  std::function<void(bool bound)> bound, std::function<void()> activated);
  ~CPortalShortcut();
  CPortalShortcut(const CPortalShortcut&) = delete;
  CPortalShortcut& operator=(const CPortalShortcut&) = delete;

 private:
  using CResponseHandler = void (CPortalShortcut::*)(guint32 response, GVariant* results);

  static void OnBus(GObject*, GAsyncResult* result, gpointer self);
  static void OnVersion(GObject* connection, GAsyncResult* result, gpointer self);
  static void OnRequestCalled(GObject* connection, GAsyncResult* result, gpointer self);
  static void OnResponse(GDBusConnection*, const char* sender, const char* path, const char* interface,
                         const char* signal, GVariant* parameters, gpointer self);
  static void OnPortalSignal(GDBusConnection*, const char* sender, const char* path, const char* interface,
                             const char* signal, GVariant* parameters, gpointer self);
  static void OnSessionClosed(GDBusConnection*, const char* sender, const char* path, const char* interface,
                              const char* signal, GVariant* parameters, gpointer self);

  // A new request's token, whose response goes to handler: the response is
  // watched for before the request is made, so none is missed.
  std::string ExpectResponse(CResponseHandler handler);
  // Calls a method of the portal that answers through a request object.
  void CallRequest(const char* method, GVariant* parameters);
  void WatchResponse(const std::string& path);
  void StopWatchingResponse();
  void OnSessionCreated(guint32 response, GVariant* results);
  void OnShortcutsBound(guint32 response, GVariant* results);
  // Whether the shortcut is among shortcuts (a(sa{sv})) with a trigger.
  bool HasTrigger(GVariant* shortcuts) const;
  void Fail(const char* what, const GError* error);

  const std::string m_id;
  const std::string m_description;
  const std::string m_trigger;
  const std::function<void(bool)> m_bound;
  const std::function<void()> m_activated;
  // Cancelled when the object goes, so no answer reaches it afterwards.
  CGObjectRef<GCancellable> m_cancel = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
  CGObjectRef<GDBusConnection> m_connection;
  std::string m_requestPath;
  CResponseHandler m_onResponse = nullptr;
  guint m_responseWatch = 0;
  guint m_portalWatch = 0;
  guint m_closedWatch = 0;
  std::string m_session;
};
