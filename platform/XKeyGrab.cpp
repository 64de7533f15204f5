#include "XKeyGrab.h"

#include <keybinder.h>

#include "DisplayServer.h"

CXKeyGrab::CXKeyGrab(std::string keystring, std::function<void()> pressed)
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

CXKeyGrab::~CXKeyGrab() {
  if (m_registered) keybinder_unbind(m_keystring.c_str(), OnPressed);
}

void CXKeyGrab::OnPressed(const char*, void* self) { static_cast<CXKeyGrab*>(self)->m_pressed(); }
