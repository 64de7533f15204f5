#include "WindowState.h"

CWindowState::CWindowState(IMainWindowPlacement& placement, std::function<void()> changed)
    : m_placement(placement), m_changed(std::move(changed)) {}

// Placed while hidden (the tray's commands come before the window shows),
// the window shows again at the new place.
void CWindowState::Place(const CRect& rect) {
  m_placement.SetRect(rect);
  if (!m_placement.IsVisible()) m_hiddenRect = rect;
}

bool CWindowState::DoMaximise() {
  bool changed = false;
  if (m_placement.IsMinimised()) {
    m_placement.Unminimise();
    m_restoreLook = true;
    changed = true;
  }
  if (m_maximised) return changed;
  m_maximised = true;
  m_restoreLook = true;
  m_restoreRect = m_placement.GetRect();
  Place(m_placement.WorkArea());
  return true;
}

bool CWindowState::DoRestore() {
  if (m_placement.IsMinimised()) {
    m_placement.Unminimise();
    m_restoreLook = false;
    return true;
  }
  if (m_restoreRect.width <= 0 || m_restoreRect.height <= 0) return false;
  m_maximised = false;
  m_restoreLook = false;
  Place(m_restoreRect);
  return true;
}

void CWindowState::Maximise() {
  if (DoMaximise()) m_changed();
}

void CWindowState::Restore() {
  if (DoRestore()) m_changed();
}

void CWindowState::ToggleMaximised() { m_maximised ? Restore() : Maximise(); }

void CWindowState::Minimise() {
  if (!m_maximised) m_restoreRect = m_placement.GetRect();
  m_placement.Minimise();
}

void CWindowState::SetFullScreen(bool fullScreen) {
  if (fullScreen == m_fullScreen) return;
  m_fullScreen = fullScreen;
  if (m_fullScreen) {
    m_maximisedBeforeFullScreen = m_maximised;
    DoMaximise();
  } else {
    if (!m_maximisedBeforeFullScreen) DoRestore();
    m_maximisedBeforeFullScreen = false;
  }
  m_changed();
}

void CWindowState::ToggleFullScreen() { SetFullScreen(!m_fullScreen); }

void CWindowState::LeaveFullScreenAndRestore() {
  m_fullScreen = false;
  m_maximisedBeforeFullScreen = false;
  DoRestore();
  m_changed();
}

void CWindowState::Hide() {
  if (!m_placement.IsVisible()) return;
  m_hiddenRect = m_placement.GetRect();
  m_placement.Hide();
}

void CWindowState::Show() {
  if (m_placement.IsVisible()) return;
  m_placement.Show(m_hiddenRect);
}

void CWindowState::ToggleHidden() { IsHidden() ? Show() : Hide(); }
