#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBrowserDialogBase;

// The open pages, in tab order, and which one is current: the home page
// first, then one entry per open game. The one place that holds them; it
// knows what a tab is (its key, its page, what it reads) and owns what the
// tab shows without looking inside. Keys compare whole and
// case-sensitively.
class CTabStripModel {
 public:
  // What a tab shows (its page's window and whatever goes with it), owned
  // by the tab's entry.
  class CContents {
   public:
    virtual ~CContents() = default;
  };

  struct CEntry {
    std::string key;   // The address the game was opened with; "" for the home page.
    bool closable = false;
    std::string text;  // What the tab reads.
    bool loading = false;
    CBrowserDialogBase* page = nullptr;  // In contents.
    std::unique_ptr<CContents> contents;
  };

  static constexpr int kMaxPages = 5;
  static constexpr const char* kLoadingText = "加载中...";

  // observer runs after every change of the tabs (their number, order,
  // texts or the current one).
  explicit CTabStripModel(std::function<void()> observer = {}) : m_observer(std::move(observer)) {}

  // Appends an entry for key and makes it current; a key that is open
  // already only becomes current (and keeps what it shows). The index of
  // key's entry.
  int AddTab(const std::string& key, bool closable, CBrowserDialogBase* page = nullptr,
             std::unique_ptr<CContents> contents = nullptr);
  // Takes key's entry out and gives it to the caller (whose contents go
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
  const CEntry* Current() const { return m_current >= 0 ? &m_entries[m_current] : nullptr; }
  std::vector<std::string> Keys() const;

 private:
  void SetText(const std::string& key, const std::string& text, bool loading);
  void Changed() const;

  std::vector<CEntry> m_entries;
  int m_current = -1;
  const std::function<void()> m_observer;
};
