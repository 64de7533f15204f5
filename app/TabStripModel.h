#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "GamePageContainer.h"
#include "HomePage.h"
#include "ToolbarDialog.h"

// The open pages, in tab order, and which one is current: the home page
// first, then one entry per open game. The one place that holds them; the
// caption bar draws them, and the main window shows and hides their
// windows. Keys compare whole and case-sensitively.
class CTabStripModel {
 public:
  // A page's window: the home page itself, or a game's container.
  using PageWindow = std::variant<std::unique_ptr<CHomePage>, std::unique_ptr<CGamePageContainer>>;

  struct CEntry {
    std::string key;   // The address the game was opened with; "" for the home page.
    int tabId = 0;     // The tab's command id, ...
    int closeId = 0;   // ... its close button's (0: it cannot be closed).
    std::string text;  // What the tab reads.
    bool loading = false;
    PageWindow window;
    CBrowserDialogBase* page = nullptr;  // In window.
    std::unique_ptr<CToolbarDialog> toolbar;  // A game's, placed in its window.
  };

  static constexpr int kMaxPages = 5;
  static constexpr int kFirstId = 2000;
  static constexpr int kLastId = 2999;
  static constexpr int kNoFreeId = 3000;
  static constexpr const char* kLoadingText = "加载中...";

  // Appends an entry for key and makes it current, with the lowest free
  // ids (its close button's next, when closable); a key that is open
  // already only becomes current. The index of key's entry.
  int AddTab(const std::string& key, bool closable, PageWindow window = {}, CBrowserDialogBase* page = nullptr,
             std::unique_ptr<CToolbarDialog> toolbar = nullptr);
  // Takes key's entry out and gives it to the caller (whose window goes
  // with it). The current index keeps to the current entry; when that is
  // the one removed, the entry to its left becomes current.
  std::optional<CEntry> RemoveTab(const std::string& key);
  // Makes key's entry current; false when key is not open.
  bool SelectTab(const std::string& key);
  void SetTabLoading(const std::string& key);
  void ClearTabText(const std::string& key);
  void SetTabText(const std::string& key, const std::string& text);
  // The current entry's index; -1 while nothing is open.
  int GetCurrentTab() const { return m_current; }

  int Find(const std::string& key) const;
  int FindPage(const CBrowserDialogBase* page) const;
  bool IsFull() const { return static_cast<int>(m_entries.size()) >= kMaxPages; }
  int Count() const { return static_cast<int>(m_entries.size()); }
  const CEntry& At(int index) const { return m_entries[index]; }
  CToolbarDialog* ToolbarAt(int index) const { return m_entries[index].toolbar.get(); }
  const CEntry* Current() const { return m_current >= 0 ? &m_entries[m_current] : nullptr; }
  std::vector<std::string> Keys() const;

  // Runs after every change of the tabs (their number, order, texts or the
  // current one).
  void SetObserver(std::function<void()> observer) { m_observer = std::move(observer); }

 private:
  int NextFreeId() const;
  void SetText(const std::string& key, const std::string& text, bool loading);
  void Changed() const;

  std::vector<CEntry> m_entries;
  int m_current = -1;
  std::function<void()> m_observer;
};
