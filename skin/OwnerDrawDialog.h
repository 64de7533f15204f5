#pragma once

#include <gtk/gtk.h>

#include "DialogTemplates.h"
#include "OwnedWidget.h"
#include "SignalConnection.h"

// The base of every bar: a child window built from a template that paints
// its whole picture itself.
class COwnerDrawDialog {
 public:
  COwnerDrawDialog() = default;
  virtual ~COwnerDrawDialog() = default;
  COwnerDrawDialog(const COwnerDrawDialog&) = delete;
  COwnerDrawDialog& operator=(const COwnerDrawDialog&) = delete;

  // Builds the bar's window in parentArea (a ChildArea widget) at the
  // template's size, then runs OnInitDialog. The owner places it afterwards.
  bool Create(const CDialogTemplate& tmpl, GtkWidget* parentArea);

  // The bar's window; null before Create.
  GtkWidget* GetWidget() const { return m_widget.get(); }

  // Paints the bar again in the next frame.
  void RepaintNow();

 protected:
  virtual bool OnInitDialog() { return true; }
  // Paints the whole bar; the base fills it with the theme's face colour.
  virtual void OnPaint(cairo_t* cr, int width, int height);

  const CDialogTemplate& Template() const { return m_template; }

 private:
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);

  CDialogTemplate m_template;
  COwnedWidget m_widget;
  CSignalConnection m_drawConnection;
};
