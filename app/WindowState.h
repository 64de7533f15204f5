#pragma once

#include <functional>

#include "MainWindowPlacement.h"
#include "Rect.h"

// The main window's state, in one place: normal; maximised (sized to the
// work area by the program, not the window manager's maximised state);
// full screen, which always comes with maximised and keeps the game's
// toolbar; a page's own full screen, which gives the whole monitor to the
// page; minimised; hidden. It keeps the rectangles to go back to: the one
// from before maximising or minimising, the one from before a page's full
// screen, and the one the window was hidden at. The caption bar, the
// toolbar, the tray, the boss key and the pages ask it for every change;
// after each change the window is told, so the views show the new state.
class CWindowState {
 public:
  // placement outlives the state; changed runs after every change the
  // views show (maximised or not, either full screen or not).
  CWindowState(IMainWindowPlacement& placement, std::function<void()> changed);

  bool IsMaximised() const { return m_maximised; }
  // The toolbar's full screen.
  bool IsFullScreen() const { return m_fullScreen; }
  bool IsPageFullScreen() const { return m_pageFullScreen; }
  bool IsHidden() const { return !m_placement.IsVisible(); }
  // Whether the window is in the desktop's own full screen, or still
  // leaving it.
  bool InDesktopFullScreen() const { return m_desktopFullScreen; }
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

  // The toolbar's full screen: maximised, with the bars hidden. Leaving it
  // restores the window unless it was maximised before. In a page's full
  // screen, either only leaves that.
  void SetFullScreen(bool fullScreen);
  void ToggleFullScreen();
  // Leaves either full screen and restores the window whatever it was
  // before: the tray's double-click and "恢复".
  void LeaveFullScreenAndRestore();

  // A page's own full screen, which the engine puts the window in and
  // takes it out of. Leaving it puts the window back exactly as it was (its
  // place, maximised or not, in the toolbar's full screen or not) once the
  // desktop's full screen is gone; every other change of state leaves it
  // first, and waits for that too. A hidden window refuses it.
  bool EnterPageFullScreen();
  void LeavePageFullScreen();
  // The window is out of the desktop's full screen: the engine took it
  // out, or the desktop itself did.
  void OnDesktopFullScreenLeft();

  // Hides the window where it is (where it was, from a page's full
  // screen), and shows it there again.
  void Hide();
  void Show();
  void ToggleHidden();

 private:
  bool DoMaximise();
  bool DoRestore();
  bool DoLeavePageFullScreen();
  void Place(const CRect& rect);

  IMainWindowPlacement& m_placement;
  const std::function<void()> m_changed;
  bool m_maximised = false;
  bool m_restoreLook = false;
  bool m_fullScreen = false;
  bool m_maximisedBeforeFullScreen = false;
  bool m_pageFullScreen = false;
  bool m_desktopFullScreen = false;
  CRect m_restoreRect;     // Empty until a maximise or a minimise saves one.
  CRect m_pendingRect;     // Where the window goes once out of the desktop's full screen.
  CRect m_hiddenRect;      // Where a hidden window shows again.
};
