/*
 * Builds a hidden panel over the page once, and afterwards only changes its texts and visibility.
 * Show fills the labels and brings the panel up, Hide takes it away, and the button just runs the
 * stored callback. Clicking it does not hide the panel, so that is left to the caller.
 */
#include "PageNotice.h"

namespace {

// Breaks inside a word where it must, so that a long address without spaces still wraps at about
// 60 characters.
GtkWidget* NewLabel(GtkWidget* box) {
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
  gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
  return label;
}

}  // namespace

CPageNotice::CPageNotice(GtkOverlay* overlay, std::function<void()> onReload) : m_onReload(std::move(onReload)) {
  // The whole page area, in the theme's window colours, the text in the
  // middle.
  m_box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_halign(m_box, GTK_ALIGN_FILL);
  gtk_widget_set_valign(m_box, GTK_ALIGN_FILL);
  gtk_style_context_add_class(gtk_widget_get_style_context(m_box), "background");
  GtkWidget* inner = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_widget_set_halign(inner, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(inner, GTK_ALIGN_CENTER);
  gtk_widget_set_vexpand(inner, TRUE);
  m_headline = NewLabel(inner);
  PangoAttrList* emphasis = pango_attr_list_new();
  pango_attr_list_insert(emphasis, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
  pango_attr_list_insert(emphasis, pango_attr_scale_new(1.2));
  gtk_label_set_attributes(GTK_LABEL(m_headline), emphasis);
  // The label holds its own reference to the attributes, so the one made here is given up.
  pango_attr_list_unref(emphasis);
  m_address = NewLabel(inner);
  gtk_style_context_add_class(gtk_widget_get_style_context(m_address), "dim-label");
  m_reason = NewLabel(inner);
  GtkWidget* button = gtk_button_new_with_label("重新加载");
  gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
  gtk_widget_set_margin_top(button, 4);
  m_clicked = CSignalConnection(button, "clicked", G_CALLBACK(OnReloadClicked), this);
  gtk_box_pack_start(GTK_BOX(inner), button, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(m_box), inner, TRUE, TRUE, 0);
  // Shows the children while the panel can still be reached by show_all. The flag set next keeps a
  // later show_all on the overlay from bringing the hidden panel up.
  gtk_widget_show_all(m_box);
  gtk_widget_set_no_show_all(m_box, TRUE);
  gtk_widget_hide(m_box);
  gtk_overlay_add_overlay(overlay, m_box);
}

void CPageNotice::Show(const std::string& headline, const std::string& address, const std::string& reason) {
  gtk_label_set_text(GTK_LABEL(m_headline), headline.c_str());
  gtk_label_set_text(GTK_LABEL(m_address), address.c_str());
  gtk_label_set_text(GTK_LABEL(m_reason), reason.c_str());
  // An empty label would still take up the spacing of 8 pixels between rows, so it is hidden.
  gtk_widget_set_visible(m_address, !address.empty());
  gtk_widget_set_visible(m_reason, !reason.empty());
  gtk_widget_show(m_box);
}

void CPageNotice::Hide() { gtk_widget_hide(m_box); }

void CPageNotice::OnReloadClicked(GtkButton*, gpointer self) { static_cast<CPageNotice*>(self)->m_onReload(); }
