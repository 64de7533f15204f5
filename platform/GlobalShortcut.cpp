#include "GlobalShortcut.h"

#include "DisplayServer.h"
#include "HotKey.h"
#include "PortalShortcut.h"

namespace {
// The shortcut's name for the desktop, which keeps the user's choice of
// keys under it.
constexpr const char* kShortcutId = "boss-key";
}  // namespace

CGlobalShortcut::CGlobalShortcut(std::string accelerator, std::string description, std::function<void()> pressed)
    : m_accelerator(std::move(accelerator)), m_pressed(std::move(pressed)) {
  // The grab holds at once on X11; the portal answers later, if at all.
  GrabOnX11();
  m_portal = std::make_unique<CPortalShortcut>(
      kShortcutId, std::move(description), m_accelerator, [this](bool bound) { OnPortalBound(bound); },
      [this] { m_pressed(); });
}

CGlobalShortcut::~CGlobalShortcut() = default;

bool CGlobalShortcut::Bound() const { return m_portalBound || (m_grab && m_grab->Registered()); }

void CGlobalShortcut::OnPortalBound(bool bound) {
  m_portalBound = bound;
  if (bound) {
    // One press must not toggle twice.
    m_grab.reset();
  } else if (!m_grab) {
    GrabOnX11();
  }
}

void CGlobalShortcut::GrabOnX11() {
  if (DisplayServer::IsX11()) m_grab = std::make_unique<CHotKey>(m_accelerator, m_pressed);
}
