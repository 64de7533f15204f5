#include "HotKey.h"

#include "DisplayServer.h"
#include "PortalShortcut.h"
#include "XKeyGrab.h"

#include <algorithm>
#include <vector>

namespace {
// The shortcut's name for the desktop, which keeps the user's choice of
// keys under it: the program has one hot key.
constexpr const char* kShortcutId = "hot-key";

// The hot keys alive, for the menus' key presses.
std::vector<CHotKey*>& Alive() {
  static std::vector<CHotKey*> keys;
  return keys;
}
}  // namespace

CHotKey::CHotKey(std::string keystring, std::function<void()> pressed)
    : CHotKey(std::move(keystring), g_get_application_name() ? g_get_application_name() : "", std::move(pressed)) {}

CHotKey::CHotKey(std::string keystring, std::string description, std::function<void()> pressed)
    : m_keystring(std::move(keystring)), m_pressed(std::move(pressed)) {
  gtk_accelerator_parse(m_keystring.c_str(), &m_keyval, &m_mods);
  // Every widget's key presses pass by the hook; only menus' matter.
  [[maybe_unused]] static const gulong hook = g_signal_add_emission_hook(g_signal_lookup("key-press-event", GTK_TYPE_WIDGET), 0,
                                                         OnAnyKeyPress, nullptr, nullptr);
  Alive().push_back(this);
  // The grab holds at once on X11; the portal answers later, if at all.
  GrabOnX11();
  m_portal = std::make_unique<CPortalShortcut>(
      kShortcutId, std::move(description), m_keystring, [this](bool bound) { OnPortalBound(bound); },
      [this] { m_pressed(); });
}

CHotKey::~CHotKey() { std::erase(Alive(), this); }

gboolean CHotKey::OnAnyKeyPress(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  if (count < 2) return TRUE;
  auto* widget = static_cast<GtkWidget*>(g_value_get_object(&params[0]));
  if (!GTK_IS_MENU(widget)) return TRUE;
  const auto* event = static_cast<const GdkEventKey*>(g_value_get_boxed(&params[1]));
  for (CHotKey* key : Alive()) {
    if (key->PassOnFromMenu(widget, event)) break;
  }
  return TRUE;  // The hook stays.
}

// Only the X key grab is kept from firing by a menu: the desktop's own
// shortcut fires over it, and must not fire twice.
bool CHotKey::PassOnFromMenu(GtkWidget* menu, const GdkEventKey* event) {
  if (!m_grab || event->type != GDK_KEY_PRESS) return false;
  const auto mods = GdkModifierType(event->state & gtk_accelerator_get_default_mod_mask());
  if (gdk_keyval_to_lower(event->keyval) != gdk_keyval_to_lower(m_keyval) || mods != m_mods) return false;
  gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
  // Once the menu has let the keyboard go.
  struct CQueued {
    std::weak_ptr<int> alive;
    CHotKey* key;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) {
        const auto* queued = static_cast<CQueued*>(data);
        if (!queued->alive.expired()) queued->key->m_pressed();
        return G_SOURCE_REMOVE;
      },
      new CQueued{m_alive, this}, [](gpointer data) { delete static_cast<CQueued*>(data); });
  return true;
}

bool CHotKey::Registered() const { return m_portalBound || (m_grab && m_grab->Registered()); }

void CHotKey::OnPortalBound(bool bound) {
  m_portalBound = bound;
  if (bound) {
    // One press must not toggle twice.
    m_grab.reset();
  } else if (!m_grab) {
    GrabOnX11();
  }
}

void CHotKey::GrabOnX11() {
  if (DisplayServer::IsX11()) m_grab = std::make_unique<CXKeyGrab>(m_keystring, m_pressed);
}
