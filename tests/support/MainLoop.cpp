#include "MainLoop.h"

#include <glib.h>

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    // Wakes at least every 10 ms, so a condition that another process
    // brings about is seen promptly.
    bool fired = false;
    const guint tick = g_timeout_add(
        10, [](gpointer flag) { return *static_cast<bool*>(flag) = true, G_SOURCE_REMOVE; }, &fired);
    g_main_context_iteration(nullptr, TRUE);
    if (!fired) g_source_remove(tick);
  }
  return true;
}

void RunFor(int milliseconds) {
  const gint64 deadline = g_get_monotonic_time() + gint64(milliseconds) * 1000;
  RunUntil([deadline] { return g_get_monotonic_time() > deadline; }, milliseconds + 1000);
}

void RunQueued() {
  // Dispatched only once nothing of a higher priority is ready.
  bool reached = false;
  g_idle_add_full(
      G_PRIORITY_LOW, [](gpointer flag) { return *static_cast<bool*>(flag) = true, G_SOURCE_REMOVE; }, &reached,
      nullptr);
  RunUntil([&] { return reached; });
}
