#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "GObjectRef.h"
#include "TrayMenuEntry.h"

// An icon in an XEmbed notification area for as long as the object lives:
// a left double-click and a plain right-click menu; other clicks do nothing.
class CXEmbedTrayIcon {
 public:
  CXEmbedTrayIcon(GdkPixbuf* icon, const std::string& tooltip, std::vector<CTrayMenuEntry> menu,
                  std::function<void()> doubleClicked, std::function<void(int id)> menuChosen);
  ~CXEmbedTrayIcon();
  CXEmbedTrayIcon(const CXEmbedTrayIcon&) = delete;
  CXEmbedTrayIcon& operator=(const CXEmbedTrayIcon&) = delete;

  // Whether a tray shows the icon.
  bool Embedded() const;

 private:
  static gboolean OnButtonPress(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  static gboolean OnButtonRelease(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  static void OnItemActivated(GtkMenuItem* item, gpointer self);

  CGObjectRef<GtkStatusIcon> m_icon;
  std::vector<CTrayMenuEntry> m_entries;
  std::function<void()> m_doubleClicked;
  std::function<void(int)> m_menuChosen;
  CGObjectRef<GtkWidget> m_menu;
};
