/*
 * Gives a page's downloads one column over its corner for their notices, and owns each download
 * until it hands itself back to Remove.
 */
#include "PageDownloads.h"

CPageDownloads::CPageDownloads(GtkOverlay* overlay, SaveFileChooser::Ask ask) : m_ask(std::move(ask)) {
  m_area = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_widget_set_halign(m_area, GTK_ALIGN_END);
  gtk_widget_set_valign(m_area, GTK_ALIGN_END);
  gtk_widget_set_margin_end(m_area, 12);
  gtk_widget_set_margin_bottom(m_area, 12);
  gtk_widget_show(m_area);
  gtk_overlay_add_overlay(overlay, m_area);
  // Only the notices take clicks; the page around them keeps its own.
  gtk_overlay_set_overlay_pass_through(overlay, m_area, TRUE);
}

void CPageDownloads::Start(WebKitDownload* download) {
  // The callback holds this, which is sound because the downloads are members and go with it.
  m_downloads.push_back(std::make_unique<CPageDownload>(download, GTK_BOX(m_area), m_ask,
                                                        [this](const CPageDownload* gone) { Remove(gone); }));
}

void CPageDownloads::Remove(const CPageDownload* download) {
  // Matched by address; erasing the entry destroys the download.
  std::erase_if(m_downloads, [download](const std::unique_ptr<CPageDownload>& d) { return d.get() == download; });
}
