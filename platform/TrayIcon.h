#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "GObjectRef.h"

// An icon in the notification area (an XEmbed tray) for as long as the
// object lives: a left double-click and a plain right-click menu; other
// clicks do nothing.
class CTrayIcon {
 public:
  struct CMenuEntry {
    int id;
    std::string label;
  };

  CTrayIcon(GdkPixbuf* icon, const std::string& tooltip, std::vector<CMenuEntry> menu,
            std::function<void()> doubleClicked, std::function<void(int id)> menuChosen);
  ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  bool Embedded() const;
  // The menu while it is up, for tests; null otherwise.
  GtkWidget* Menu() const { return m_menu.get(); }

 private:
  static gboolean OnButtonPress(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  static gboolean OnButtonRelease(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  static void OnItemActivated(GtkMenuItem* item, gpointer self);

  CGObjectRef<GtkStatusIcon> m_icon;
  std::vector<CMenuEntry> m_entries;
  std::function<void()> m_doubleClicked;
  std::function<void(int)> m_menuChosen;
  CGObjectRef<GtkWidget> m_menu;
};
