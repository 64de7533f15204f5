/*
 * Keeps the list of tabs and the current index in step, and reports changes through one observer.
 * Entries are found by a linear search, with -1 for no match. A change is complete before the
 * observer runs, so the observer reads the new state.
 */
#include "TabStripModel.h"

#include <algorithm>

void CTabStripModel::Changed() const {
  if (m_observer) m_observer();
}

int CTabStripModel::Find(const std::string& key) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

int CTabStripModel::FindPage(const CBrowserDialogBase* page) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (page && m_entries[i].page == page) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> CTabStripModel::Keys() const {
  std::vector<std::string> keys;
  for (const CEntry& entry : m_entries) keys.push_back(entry.key);
  return keys;
}

int CTabStripModel::AddTab(const std::string& key, bool closable, CBrowserDialogBase* page,
                           std::unique_ptr<CContents> contents) {
  // For an open key, the contents passed in are destroyed with the parameter.
  if (const int open = Find(key); open >= 0) {
    SelectTab(key);
    return open;
  }
  m_entries.push_back(CEntry{key, closable, {}, false, page, std::move(contents)});
  m_current = Count() - 1;
  Changed();
  return m_current;
}

std::optional<CTabStripModel::CEntry> CTabStripModel::RemoveTab(const std::string& key) {
  const int index = Find(key);
  if (index < 0) return std::nullopt;
  // With tab 2 current, removing tab 1 gives 1, the same entry shifted down; removing tab 2 also
  // gives 1, its left neighbour.
  if (m_current >= index) --m_current;
  // Count still includes the entry being removed, so above 1 means another is left to become
  // current.
  if (m_current < 0 && Count() > 1) m_current = 0;
  CEntry removed = std::move(m_entries[index]);
  m_entries.erase(m_entries.begin() + index);
  Changed();
  return removed;
}

bool CTabStripModel::SelectTab(const std::string& key) {
  const int index = Find(key);
  if (index < 0) return false;
  if (index != m_current) {
    m_current = index;
    Changed();
  }
  return true;
}

void CTabStripModel::SetTabLoading(const std::string& key) { SetText(key, kLoadingText, true); }

void CTabStripModel::ClearTabText(const std::string& key) { SetText(key, {}, false); }

void CTabStripModel::SetTabText(const std::string& key, const std::string& text) { SetText(key, text, false); }

void CTabStripModel::SetText(const std::string& key, const std::string& text, bool loading) {
  const int index = Find(key);
  if (index < 0) return;
  CEntry& entry = m_entries[index];
  // Stored before the text is compared, so the flag changes even when the text does not.
  entry.loading = loading;
  if (entry.text == text) return;
  entry.text = text;
  Changed();
}
