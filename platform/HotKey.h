#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

class CPortalShortcut;
class CXKeyGrab;

// A key that fires while any program has the focus, for as long as the
// object lives. Where the desktop offers global shortcuts through its
// portal (Wayland sessions of KDE Plasma and of newer GNOME releases), the
// shortcut is bound there, and the keys the user gives it in the desktop's
// settings are the ones that count. Elsewhere on X11 the key is grabbed
// from the X server, as long as no other program holds it. On Wayland
// without the portal no key reaches the program. A popup menu of the
// program's holds the keyboard, so no grab fires while one is up: the
// menu passes the key on, closing as it does.
class CHotKey {
 public:
  // keystring as GTK writes accelerators ("<Alt>q"), the key asked for;
  // description is what the desktop's settings show for the shortcut (the
  // application's name where none is given).
  CHotKey(std::string keystring, std::function<void()> pressed);
  CHotKey(std::string keystring, std::string description, std::function<void()> pressed);
  ~CHotKey();
  CHotKey(const CHotKey&) = delete;
  CHotKey& operator=(const CHotKey&) = delete;

  // Whether some key fires the shortcut now: the desktop bound it, or the
  // X key grab holds. Until the desktop has answered, only the key grab
  // counts.
  bool Registered() const;

 private:
  static gboolean OnAnyKeyPress(GSignalInvocationHint*, guint count, const GValue* params, gpointer);
  // The key pressed in a menu: true when it is this one, which then fires
  // once the menu has closed.
  bool PassOnFromMenu(GtkWidget* menu, const GdkEventKey* event);

  void OnPortalBound(bool bound);
  void GrabOnX11();

  const std::string m_keystring;
  const std::function<void()> m_pressed;
  bool m_portalBound = false;
  // At most one of the two fires: the portal's binding replaces the grab.
  std::unique_ptr<CPortalShortcut> m_portal;
  std::unique_ptr<CXKeyGrab> m_grab;
  guint m_keyval = 0;
  GdkModifierType m_mods = GdkModifierType(0);
  // Tells a press queued from a menu whether the key is still there.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
