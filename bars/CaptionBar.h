#pragma once

#include <string>
#include <vector>

#include "MainWindowCommands.h"
#include "OwnerDrawDialog.h"
#include "Rect.h"

// The bar at the top of the main window: the tab strip (one tab per page,
// each known by its key) and the window's maximise and restore.
class CCaptionBar : public COwnerDrawDialog {
 public:
  static constexpr const char* kLoadingText = "加载中...";

  int GetBackgroundImageId() const override { return 151; }

  // Appends a tab for key and makes it current.
  void AddTab(const std::string& key, bool closable);
  // Tab texts of the first tab whose key equals key (case-sensitive).
  void SetTabLoading(const std::string& key);
  void ClearTabText(const std::string& key);
  void SetTabText(const std::string& key, const std::string& text);

  int GetCurrentTab() const { return m_currentTab; }
  int TabCount() const { return static_cast<int>(m_tabs.size()); }
  // The text of tab index; empty for an index out of range.
  std::string TabText(int index) const;

  // Maximise sizes the main window to the primary monitor's work area and
  // remembers the rectangle it had; Restore puts that rectangle back.
  void Maximise();
  void Restore();
  bool IsMaximised() const { return m_bMaximised; }

  // Non-owning; set by the main window right after creation.
  IMainWindowCommands* m_pMainDlg = nullptr;

 private:
  struct Tab {
    std::string key;
    std::string text;
    bool closable = false;
  };
  Tab* FindTab(const std::string& key);
  GtkWindow* MainWindow() const;

  std::vector<Tab> m_tabs;
  int m_currentTab = -1;
  bool m_bMaximised = false;
  CRect m_restoreRect;
};
