/*
 * Builds one download's card from GTK widgets and switches it between three states: downloading,
 * finished and failed. The constructor makes all the buttons at once, and the Show methods only
 * rewrite, hide or reveal what is there. No method brings the cancel button back, so finished and
 * failed are end states. A click only runs the owner's delegate; the card changes when the owner
 * calls a Show method or destroys it.
 */
#include "DownloadNotice.h"

#include "GLibPtr.h"

namespace {

// Units are powers of 1000: 1500000 bytes reads "1.5 MB" in an English locale.
std::string SizeText(std::uint64_t bytes) { return TakeGString(g_format_size(bytes)); }

}  // namespace

CDownloadNotice::CDownloadNotice(GtkBox* area, const std::string& name, CDelegates delegates)
    : m_delegates(std::move(delegates)) {
  m_frame = gtk_frame_new(nullptr);
  // A frame paints no background of its own in the usual themes; this class gives it the window's,
  // so the page does not show through the text.
  gtk_style_context_add_class(gtk_widget_get_style_context(m_frame), "background");
  gtk_widget_set_size_request(m_frame, 320, -1);
  GtkWidget* inner = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(inner), 10);
  gtk_container_add(GTK_CONTAINER(m_frame), inner);

  GtkWidget* title = gtk_label_new(name.c_str());
  // Cutting in the middle keeps both the start of the name and its extension readable.
  gtk_label_set_ellipsize(GTK_LABEL(title), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_xalign(GTK_LABEL(title), 0);
  PangoAttrList* bold = pango_attr_list_new();
  pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
  gtk_label_set_attributes(GTK_LABEL(title), bold);
  // The label holds its own reference to the list, and the list owns the weight attribute.
  pango_attr_list_unref(bold);
  gtk_box_pack_start(GTK_BOX(inner), title, FALSE, FALSE, 0);

  m_progress = gtk_progress_bar_new();
  gtk_box_pack_start(GTK_BOX(inner), m_progress, FALSE, FALSE, 0);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  m_status = gtk_label_new("正在下载");
  gtk_label_set_xalign(GTK_LABEL(m_status), 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(m_status), "dim-label");
  gtk_box_pack_start(GTK_BOX(row), m_status, TRUE, TRUE, 0);
  // Set before the first AddButton call, which packs into it. Buttons are packed from the end, so
  // the first one added stands rightmost.
  m_buttons = row;
  m_cancel = AddButton("取消", m_cancelClicked, G_CALLBACK(OnCancel));
  m_openFolder = AddButton("打开文件夹", m_openFolderClicked, G_CALLBACK(OnOpenFolder));
  m_close = AddButton("关闭", m_closeClicked, G_CALLBACK(OnClose));
  gtk_box_pack_start(GTK_BOX(inner), row, FALSE, FALSE, 0);

  gtk_widget_show_all(m_frame);
  // Has to follow gtk_widget_show_all, which would reveal these two again.
  gtk_widget_hide(m_openFolder);
  gtk_widget_hide(m_close);
  gtk_box_pack_start(area, m_frame, FALSE, FALSE, 0);
}

CDownloadNotice::~CDownloadNotice() { gtk_widget_destroy(m_frame); }

GtkWidget* CDownloadNotice::AddButton(const char* label, CSignalConnection& connection, GCallback clicked) {
  GtkWidget* button = gtk_button_new_with_label(label);
  // The handler receives a bare this, so it must not fire once the notice is gone.
  connection = CSignalConnection(button, "clicked", clicked, this);
  gtk_box_pack_end(GTK_BOX(m_buttons), button, FALSE, FALSE, 0);
  return button;
}

void CDownloadNotice::ShowProgress(double fraction, std::uint64_t received) {
  if (fraction >= 0) {
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(m_progress), fraction);
  } else {
    // Each call moves the block one step, so the bar moves only as reports arrive.
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(m_progress));
  }
  gtk_label_set_text(GTK_LABEL(m_status), ("正在下载 " + SizeText(received)).c_str());
}

void CDownloadNotice::ShowFinished(std::uint64_t size) {
  // The last report may have been below 1, or the bar may have been pulsing for an unknown size.
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(m_progress), 1);
  gtk_label_set_text(GTK_LABEL(m_status), ("下载完成 " + SizeText(size)).c_str());
  gtk_widget_hide(m_cancel);
  gtk_widget_show(m_openFolder);
  gtk_widget_show(m_close);
}

void CDownloadNotice::ShowFailed() {
  gtk_label_set_text(GTK_LABEL(m_status), "下载失败");
  gtk_widget_hide(m_progress);
  gtk_widget_hide(m_cancel);
  gtk_widget_show(m_close);
}

// The delegates are called unchecked, so all three must be set: an empty std::function throws.
void CDownloadNotice::OnCancel(GtkButton*, gpointer self) { static_cast<CDownloadNotice*>(self)->m_delegates.cancel(); }

void CDownloadNotice::OnOpenFolder(GtkButton*, gpointer self) {
  static_cast<CDownloadNotice*>(self)->m_delegates.openFolder();
}

void CDownloadNotice::OnClose(GtkButton*, gpointer self) { static_cast<CDownloadNotice*>(self)->m_delegates.close(); }
