#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "SignalConnection.h"

// The program's own notice in a page's area, shown instead of a page that
// cannot be shown (its process died, or it could not be loaded): a
// headline, the page's address, a short reason, and a "重新加载" button.
class CPageNotice {
 public:
  // Adds the notice, hidden, over the page in overlay. onReload runs when
  // the button is clicked.
  CPageNotice(GtkOverlay* overlay, std::function<void()> onReload);
  CPageNotice(const CPageNotice&) = delete;
  CPageNotice& operator=(const CPageNotice&) = delete;

  // reason may be empty.
  void Show(const std::string& headline, const std::string& address, const std::string& reason);
  void Hide();

 private:
  static void OnReloadClicked(GtkButton*, gpointer self);

  std::function<void()> m_onReload;
  // Owned by the overlay.
  GtkWidget* m_box = nullptr;
  GtkWidget* m_headline = nullptr;
  GtkWidget* m_address = nullptr;
  GtkWidget* m_reason = nullptr;
  CSignalConnection m_clicked;
};
