/*
 * Keeps the main window's state as a set of flags and three rectangles, and moves the window
 * through the placement interface. The public methods build on the Do helpers, which change the
 * state and return whether the views need telling, so the callback runs at most once per request.
 * Two flags cover a page's full screen: m_pageFullScreen drops as soon as it is left, while
 * m_desktopFullScreen stays set until OnDesktopFullScreenLeft. In between, Place only stores its
 * target, and that call then applies it.
 */
#include "WindowState.h"

CWindowState::CWindowState(IMainWindowPlacement& placement, std::function<void()> changed)
    : m_placement(placement), m_changed(std::move(changed)) {}

// Placed while hidden (the tray's commands come before the window shows),
// the window shows again at the new place; placed while in the desktop's
// full screen, it goes there once out of it.
void CWindowState::Place(const CRect& rect) {
  if (!m_placement.IsVisible()) m_hiddenRect = rect;
  if (m_desktopFullScreen) {
    m_pendingRect = rect;
    return;
  }
  m_placement.SetRect(rect);
}

bool CWindowState::DoMaximise() {
  bool changed = DoLeavePageFullScreen();
  if (m_placement.IsMinimised()) {
    m_placement.Unminimise();
    m_restoreLook = true;
    changed = true;
  }
  // Maximising twice must not save a second time, or the work area would replace the rectangle to
  // restore.
  if (m_maximised) return changed;
  m_maximised = true;
  m_restoreLook = true;
  if (!m_desktopFullScreen) m_restoreRect = m_placement.GetRect();
  Place(m_placement.WorkArea());
  return true;
}

bool CWindowState::DoRestore() {
  const bool leftPage = DoLeavePageFullScreen();
  if (m_placement.IsMinimised()) {
    m_placement.Unminimise();
    m_restoreLook = false;
    return true;
  }
  // No place was saved yet, so only leaving the page's full screen can count as a change.
  if (m_restoreRect.width <= 0 || m_restoreRect.height <= 0) return leftPage;
  m_maximised = false;
  m_restoreLook = false;
  Place(m_restoreRect);
  return true;
}

// The window goes back to where it was, once the engine has taken it out
// of the desktop's full screen.
bool CWindowState::DoLeavePageFullScreen() {
  if (!m_pageFullScreen) return false;
  m_pageFullScreen = false;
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
  if (DoLeavePageFullScreen()) m_changed();
  if (!m_maximised && !m_desktopFullScreen) m_restoreRect = m_placement.GetRect();
  m_placement.Minimise();
}

void CWindowState::SetFullScreen(bool fullScreen) {
  if (DoLeavePageFullScreen()) {
    m_changed();
    return;
  }
  if (fullScreen == m_fullScreen) return;
  m_fullScreen = fullScreen;
  if (m_fullScreen) {
    m_maximisedBeforeFullScreen = m_maximised;
    DoMaximise();
  } else {
    // A window maximised before full screen stays maximised; otherwise DoRestore puts
    // m_restoreRect back.
    if (!m_maximisedBeforeFullScreen) DoRestore();
    m_maximisedBeforeFullScreen = false;
  }
  m_changed();
}

void CWindowState::ToggleFullScreen() { SetFullScreen(!m_fullScreen); }

void CWindowState::LeaveFullScreenAndRestore() {
  DoLeavePageFullScreen();
  m_fullScreen = false;
  m_maximisedBeforeFullScreen = false;
  DoRestore();
  m_changed();
}

bool CWindowState::EnterPageFullScreen() {
  if (!m_placement.IsVisible()) return false;
  if (m_pageFullScreen) return true;
  m_pageFullScreen = true;
  // Entered again before the desktop's full screen is gone, GetRect would return the full-screen
  // rectangle, so the earlier place is kept.
  if (!m_desktopFullScreen) m_pendingRect = m_placement.GetRect();
  m_desktopFullScreen = true;
  m_changed();
  return true;
}

void CWindowState::LeavePageFullScreen() {
  if (DoLeavePageFullScreen()) m_changed();
}

void CWindowState::OnDesktopFullScreenLeft() {
  DoLeavePageFullScreen();
  if (!m_desktopFullScreen) return;
  // Cleared before Place, which would otherwise store the rectangle again and leave the window
  // unmoved.
  m_desktopFullScreen = false;
  Place(m_pendingRect);
  m_changed();
}

void CWindowState::Hide() {
  if (!m_placement.IsVisible()) return;
  const bool leftPage = DoLeavePageFullScreen();
  m_hiddenRect = m_desktopFullScreen ? m_pendingRect : m_placement.GetRect();
  m_placement.Hide();
  if (leftPage) m_changed();
}

void CWindowState::Show() {
  if (m_placement.IsVisible()) return;
  m_placement.Show(m_hiddenRect);
}

void CWindowState::ToggleHidden() { IsHidden() ? Show() : Hide(); }
