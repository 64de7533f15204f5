#include "HotKey.h"

#include <keybinder.h>

#include "DisplayServer.h"

CHotKey::CHotKey(std::string keystring, std::function<void()> pressed)
    : m_keystring(std::move(keystring)), m_pressed(std::move(pressed)) {
  // The grab is the X server's: other displays have nothing like it.
  if (!DisplayServer::IsX11()) return;
  static const bool initialised = [] {
    keybinder_init();
    // Raw key codes and modifiers: with "cooked" accelerators a held Caps
    // Lock or Num Lock keeps the key from ever matching.
    keybinder_set_use_cooked_accelerators(FALSE);
    return true;
  }();
  (void)initialised;
  m_registered = keybinder_bind(m_keystring.c_str(), OnPressed, this);
}

CHotKey::~CHotKey() {
  if (m_registered) keybinder_unbind(m_keystring.c_str(), OnPressed);
}

void CHotKey::OnPressed(const char*, void* self) { static_cast<CHotKey*>(self)->m_pressed(); }
