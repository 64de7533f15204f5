/*
 * Ties a GObject signal handler to an owner that can be moved. A non-zero handler id means there
 * is still something to disconnect, and after construction the instance is reached through a weak
 * reference that is made strong for the moment of use. Moving hands over both and leaves the
 * source with nothing to disconnect.
 */
#include "SignalConnection.h"

#include <utility>

CSignalConnection::CSignalConnection(gpointer instance, const char* signal, GCallback callback,
                                     gpointer data, GConnectFlags flags) {
  g_weak_ref_init(&m_instance, instance);
  m_handlerId = g_signal_connect_data(instance, signal, callback, data, nullptr, flags);
}

CSignalConnection::~CSignalConnection() {
  Disconnect();
  g_weak_ref_clear(&m_instance);
}

CSignalConnection::CSignalConnection(CSignalConnection&& other) noexcept {
  gpointer instance = g_weak_ref_get(&other.m_instance);
  g_weak_ref_init(&m_instance, instance);
  // The temporary strong reference is dropped only once the new weak one is set, so the instance
  // can't die in between.
  if (instance) g_object_unref(instance);
  m_handlerId = std::exchange(other.m_handlerId, 0);
  g_weak_ref_set(&other.m_instance, nullptr);
}

CSignalConnection& CSignalConnection::operator=(CSignalConnection&& other) noexcept {
  if (this != &other) {
    Disconnect();
    gpointer instance = g_weak_ref_get(&other.m_instance);
    g_weak_ref_set(&m_instance, instance);
    if (instance) g_object_unref(instance);
    m_handlerId = std::exchange(other.m_handlerId, 0);
    g_weak_ref_set(&other.m_instance, nullptr);
  }
  return *this;
}

void CSignalConnection::Disconnect() {
  if (m_handlerId == 0) return;
  if (gpointer instance = g_weak_ref_get(&m_instance)) {
    g_signal_handler_disconnect(instance, m_handlerId);
    g_object_unref(instance);
  }
  m_handlerId = 0;
  g_weak_ref_set(&m_instance, nullptr);
}
