#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "PageDownload.h"
#include "SaveFileChooser.h"

// A page's downloads, their notices stacked in the page's lower right
// corner. Those still coming when the page goes are cancelled with it.
class CPageDownloads {
 public:
  // Adds the notices' place over the page in overlay; ask chooses where
  // each download goes.
  CPageDownloads(GtkOverlay* overlay, SaveFileChooser::Ask ask);
  CPageDownloads(const CPageDownloads&) = delete;
  CPageDownloads& operator=(const CPageDownloads&) = delete;

  void Start(WebKitDownload* download);

  // Those not yet dismissed, oldest first.
  const std::vector<std::unique_ptr<CPageDownload>>& All() const { return m_downloads; }

 private:
  void Remove(const CPageDownload* download);

  const SaveFileChooser::Ask m_ask;
  GtkWidget* m_area = nullptr;  // Owned by the overlay.
  std::vector<std::unique_ptr<CPageDownload>> m_downloads;
};
