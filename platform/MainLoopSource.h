#pragma once

#include <glib.h>

// One source attached to the default main context (a timeout or an idle
// callback), removed when this object goes or takes another.
class CMainLoopSource {
 public:
  CMainLoopSource() = default;
  ~CMainLoopSource() { Reset(); }
  CMainLoopSource(const CMainLoopSource&) = delete;
  CMainLoopSource& operator=(const CMainLoopSource&) = delete;

  // Takes over the source with this id (0 for none), removing the one held.
  void Reset(guint id = 0) {
    if (m_id) g_source_remove(m_id);
    m_id = id;
  }
  // Forgets the source without removing it: for its own callback, which
  // ends it by returning G_SOURCE_REMOVE.
  void Release() { m_id = 0; }

 private:
  guint m_id = 0;
};
