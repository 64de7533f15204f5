#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "FrameHitTest.h"
#include "Rect.h"
#include "SignalConnection.h"

// The borderless main window's frame: its 2-pixel border, painted segment
// by segment; the hit test that tells where a press moves or sizes the
// window; the resize cursors over the edges; and the press on the border
// itself, which starts a resize at once. Presses on the bars and pages are
// theirs: a bar hands a drag over through BeginDrag.
class CMainWindowFrame {
 public:
  static constexpr int kBorder = 2;

  // isMaximised tells whether the window is maximised, when nothing moves
  // or sizes it.
  CMainWindowFrame(GtkWindow* window, std::function<bool()> isMaximised);
  CMainWindowFrame(const CMainWindowFrame&) = delete;
  CMainWindowFrame& operator=(const CMainWindowFrame&) = delete;

  // The frame's hit code at a screen point.
  FrameHitTest::HitCode HitTest(CPoint screen) const;
  // Hands the pointer to the window manager to move (the caption) or size
  // (an edge) the window, for the press of button at time.
  void BeginDrag(FrameHitTest::HitCode hitCode, CPoint screen, int button, uint32_t time);

  // Paints the border into cr, for the window's current size.
  void Paint(cairo_t* cr) const;
  // Gives the border its width, or none (a page's own full screen).
  void SetBorderShown(bool shown);

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);

  GtkWindow* const m_window;  // Not owned: the frame belongs to it.
  const std::function<bool()> m_isMaximised;
  std::vector<CSignalConnection> m_connections;
};
