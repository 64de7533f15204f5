#include "MainWindowFrame.h"

#include "FrameHitTest.h"
#include "GObjectRef.h"
#include "MainWindowLayout.h"
#include "SkinColor.h"
#include "WindowPlacement.h"

CMainWindowFrame::CMainWindowFrame(GtkWindow* window, std::function<bool()> isMaximised)
    : m_window(window), m_isMaximised(std::move(isMaximised)) {
  GtkWidget* widget = GTK_WIDGET(window);
  gtk_widget_set_app_paintable(widget, TRUE);
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_POINTER_MOTION_MASK);
  gtk_container_set_border_width(GTK_CONTAINER(window), kBorder);
  m_connections.emplace_back(window, "draw", G_CALLBACK(OnDraw), this);
  m_connections.emplace_back(window, "button-press-event", G_CALLBACK(OnPress), this);
  m_connections.emplace_back(window, "motion-notify-event", G_CALLBACK(OnMotion), this);
}

FrameHitTest::HitCode CMainWindowFrame::HitTest(CPoint screen) const {
  return FrameHitTest::Test(WindowPlacement::Get(m_window), screen, MainWindowLayout::kCaptionBarHeight,
                            m_isMaximised());
}

void CMainWindowFrame::BeginDrag(FrameHitTest::HitCode hitCode, CPoint screen, int button, uint32_t time) {
  if (hitCode == FrameHitTest::kCaption) {
    gtk_window_begin_move_drag(m_window, button, screen.x, screen.y, time);
    return;
  }
  GdkWindowEdge edge;
  switch (hitCode) {
    case FrameHitTest::kLeft: edge = GDK_WINDOW_EDGE_WEST; break;
    case FrameHitTest::kRight: edge = GDK_WINDOW_EDGE_EAST; break;
    case FrameHitTest::kTop: edge = GDK_WINDOW_EDGE_NORTH; break;
    case FrameHitTest::kBottom: edge = GDK_WINDOW_EDGE_SOUTH; break;
    case FrameHitTest::kTopLeft: edge = GDK_WINDOW_EDGE_NORTH_WEST; break;
    case FrameHitTest::kTopRight: edge = GDK_WINDOW_EDGE_NORTH_EAST; break;
    case FrameHitTest::kBottomLeft: edge = GDK_WINDOW_EDGE_SOUTH_WEST; break;
    case FrameHitTest::kBottomRight: edge = GDK_WINDOW_EDGE_SOUTH_EAST; break;
    default: return;  // Nowhere (maximised) and the client start nothing.
  }
  gtk_window_begin_resize_drag(m_window, edge, button, screen.x, screen.y, time);
}

void CMainWindowFrame::SetBorderShown(bool shown) {
  gtk_container_set_border_width(GTK_CONTAINER(m_window), shown ? kBorder : 0);
}

// The outer frame in colour A, the inner rows and columns beside the
// caption bar in A, the rest of the inner ring in B, and one pixel of A on
// each side level with the bottom bar's top line.
void CMainWindowFrame::Paint(cairo_t* cr) const {
  constexpr CColor a = Rgb(1, 74, 151);
  constexpr CColor b = Rgb(250, 251, 254);
  // The rows of the caption bar's bottom edge and the bottom bar's top line.
  constexpr int captionBottom = kBorder + MainWindowLayout::kCaptionBarHeight;
  constexpr int bottomBarTop = kBorder + MainWindowLayout::kBottomBarHeight;
  const int w = gtk_widget_get_allocated_width(GTK_WIDGET(m_window));
  const int h = gtk_widget_get_allocated_height(GTK_WIDGET(m_window));
  auto fill = [cr](CColor color, int l, int t, int r, int bottom) {
    SetSourceColor(cr, color);
    cairo_rectangle(cr, l, t, r - l, bottom - t);
    cairo_fill(cr);
  };
  fill(a, 0, 0, w, 1);
  fill(a, 0, h - 1, w, h);
  fill(a, 0, 0, 1, h);
  fill(a, w - 1, 0, w, h);
  fill(a, 1, 1, w - 1, 2);
  fill(a, 1, 1, 2, captionBottom);
  fill(a, w - 2, 1, w - 1, captionBottom);
  fill(b, 1, captionBottom, 2, h - 1);
  fill(b, w - 2, captionBottom, w - 1, h - 1);
  fill(b, 1, h - 2, w - 1, h - 1);
  fill(a, 1, h - bottomBarTop, 2, h - bottomBarTop + 1);
  fill(a, w - 2, h - bottomBarTop, w - 1, h - bottomBarTop + 1);
}

gboolean CMainWindowFrame::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  // The window paints its own background: a page shows it, not black,
  // until the engine has drawn the page's first picture.
  gtk_render_background(gtk_widget_get_style_context(widget), cr, 0, 0, gtk_widget_get_allocated_width(widget),
                        gtk_widget_get_allocated_height(widget));
  static_cast<CMainWindowFrame*>(self)->Paint(cr);
  return FALSE;  // The children paint after.
}

gboolean CMainWindowFrame::OnPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<CMainWindowFrame*>(data);
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  // Only a press on the border itself is the frame's; one that a bar or a
  // page left unhandled is not.
  if (event->window != gtk_widget_get_window(widget)) return FALSE;
  const CPoint screen{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
  self->BeginDrag(self->HitTest(screen), screen, static_cast<int>(event->button), event->time);
  return TRUE;
}

gboolean CMainWindowFrame::OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<CMainWindowFrame*>(data);
  const char* name = FrameHitTest::CursorName(
      self->HitTest(CPoint{static_cast<int>(event->x_root), static_cast<int>(event->y_root)}));
  GdkWindow* window = gtk_widget_get_window(widget);
  auto cursor = CGObjectRef<GdkCursor>::Adopt(name ? gdk_cursor_new_from_name(gdk_window_get_display(window), name)
                                                   : nullptr);
  gdk_window_set_cursor(window, cursor.get());
  return FALSE;
}
