#include "HotKey.h"

#include "DisplayServer.h"
#include "PortalShortcut.h"
#include "XKeyGrab.h"

namespace {
// The shortcut's name for the desktop, which keeps the user's choice of
// keys under it: the program has one hot key.
constexpr const char* kShortcutId = "hot-key";
}  // namespace

CHotKey::CHotKey(std::string keystring, std::function<void()> pressed)
    : CHotKey(std::move(keystring), g_get_application_name() ? g_get_application_name() : "", std::move(pressed)) {}

CHotKey::CHotKey(std::string keystring, std::string description, std::function<void()> pressed)
    : m_keystring(std::move(keystring)), m_pressed(std::move(pressed)) {
  // The grab holds at once on X11; the portal answers later, if at all.
  GrabOnX11();
  m_portal = std::make_unique<CPortalShortcut>(
      kShortcutId, std::move(description), m_keystring, [this](bool bound) { OnPortalBound(bound); },
      [this] { m_pressed(); });
}

CHotKey::~CHotKey() = default;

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
