#pragma once

#include <functional>

#include "MainWindowPlacement.h"
#include "Rect.h"

// The main window's state, in one place: normal; maximised (sized to the
// work area by the program, not the window manager's maximised state);
// full screen, which always comes with maximised; minimised; hidden. It
// keeps the rectangles to go back to: the one from before maximising or
// minimising, and the one the window was hidden at. The caption bar, the
// toolbar, the tray and the boss key ask it for every change; after each
// change the window is told, so the views show the new state.
class CWindowState {
 public:
  // placement outlives the state; changed runs after every change the
  // views show (maximised or not, full screen or not).
  CWindowState(IMainWindowPlacement& placement, std::function<void()> changed);

  bool IsMaximised() const { return m_maximised; }
  bool IsFullScreen() const { return m_fullScreen; }
  bool IsHidden() const { return !m_placement.IsVisible(); }
  // Whether the maximise button shows its restore look. It follows the
  // last maximise or restore, also one that only brought a minimised
  // window back.
  bool ShowsRestoreLook() const { return m_restoreLook; }

  // Brings a minimised window back; then, unless it is maximised already,
  // saves its rectangle and sizes it to the work area.
  void Maximise();
  // Only brings a minimised window back; otherwise puts the saved
  // rectangle back, if there is one.
  void Restore();
  void ToggleMaximised();
  // Saves the rectangle of a window that is not maximised, and minimises.
  void Minimise();

  // Full screen: maximised, with the bars hidden. Leaving it restores the
  // window unless it was maximised before.
  void SetFullScreen(bool fullScreen);
  void ToggleFullScreen();
  // Leaves full screen, if it is on, and restores the window whatever it
  // was before: the tray's double-click and "恢复".
  void LeaveFullScreenAndRestore();

  // Hides the window where it is, and shows it there again.
  void Hide();
  void Show();
  void ToggleHidden();

 private:
  bool DoMaximise();
  bool DoRestore();
  void Place(const CRect& rect);

  IMainWindowPlacement& m_placement;
  const std::function<void()> m_changed;
  bool m_maximised = false;
  bool m_restoreLook = false;
  bool m_fullScreen = false;
  bool m_maximisedBeforeFullScreen = false;
  CRect m_restoreRect;  // Empty until a maximise or a minimise saves one.
  CRect m_hiddenRect;   // Where a hidden window shows again.
};
