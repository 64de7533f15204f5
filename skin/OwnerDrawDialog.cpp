#include "OwnerDrawDialog.h"

#include "ChildArea.h"

bool COwnerDrawDialog::Create(const CDialogTemplate& tmpl, GtkWidget* parentArea) {
  m_template = tmpl;
  m_widget = COwnedWidget(gtk_drawing_area_new());
  m_drawConnection = CSignalConnection(m_widget.get(), "draw", G_CALLBACK(OnDraw), this);
  ChildArea::Place(parentArea, m_widget.get(), CRect{0, 0, tmpl.width, tmpl.height});
  return OnInitDialog();
}

void COwnerDrawDialog::RepaintNow() {
  if (!m_widget) return;
  gtk_widget_queue_draw(m_widget.get());
}

void COwnerDrawDialog::OnPaint(cairo_t* cr, int, int) {
  GdkRGBA face{0.93, 0.93, 0.93, 1.0};
  GtkStyleContext* style = gtk_widget_get_style_context(m_widget.get());
  gtk_style_context_lookup_color(style, "theme_bg_color", &face);
  gdk_cairo_set_source_rgba(cr, &face);
  cairo_paint(cr);
}

gboolean COwnerDrawDialog::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  static_cast<COwnerDrawDialog*>(self)->OnPaint(cr, gtk_widget_get_allocated_width(widget),
                                                gtk_widget_get_allocated_height(widget));
  return TRUE;
}
