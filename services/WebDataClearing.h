#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "GObjectRef.h"
#include "HUDDialog.h"

// The clearing commands of the toolbars: the web engine's cache, or every
// cookie, cleared behind a busy notice, then a box that tells how it went.
// A clearing still running when the object goes (the program ends) is
// cancelled and reports nothing.
class CWebDataClearing {
 public:
  // owner (may be null) and data outlive the object.
  CWebDataClearing(GtkWindow* owner, WebKitWebsiteDataManager* data);
  ~CWebDataClearing();
  CWebDataClearing(const CWebDataClearing&) = delete;
  CWebDataClearing& operator=(const CWebDataClearing&) = delete;

  // Clears the cache and tells how much it freed.
  void ClearCache();
  // Clears every cookie and says so.
  void ClearCookies();

 private:
  GtkWindow* const m_owner;                // Not owned.
  WebKitWebsiteDataManager* const m_data;  // Not owned.
  CGObjectRef<GCancellable> m_cancel = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
  CHUDDialog m_notice;
};
