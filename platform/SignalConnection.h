#pragma once

#include <glib-object.h>

// One signal handler, disconnected when this object goes away. The instance
// is watched weakly, so a handler of an object that died first is simply
// forgotten.
class CSignalConnection {
 public:
  CSignalConnection() { g_weak_ref_init(&m_instance, nullptr); }
  CSignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data,
                    GConnectFlags flags = GConnectFlags(0));
  ~CSignalConnection();

  CSignalConnection(CSignalConnection&& other) noexcept;
  CSignalConnection& operator=(CSignalConnection&& other) noexcept;
  CSignalConnection(const CSignalConnection&) = delete;
  CSignalConnection& operator=(const CSignalConnection&) = delete;

  void Disconnect();

 private:
  GWeakRef m_instance;
  gulong m_handlerId = 0;
};
