#include "CaptionBar.h"

#include "Screen.h"
#include "WindowPlacement.h"

void CCaptionBar::AddTab(const std::string& key, bool closable) {
  m_tabs.push_back(Tab{key, {}, closable});
  m_currentTab = TabCount() - 1;
  RepaintNow();
}

CCaptionBar::Tab* CCaptionBar::FindTab(const std::string& key) {
  for (Tab& tab : m_tabs) {
    if (tab.key == key) return &tab;
  }
  return nullptr;
}

void CCaptionBar::SetTabLoading(const std::string& key) { SetTabText(key, kLoadingText); }

void CCaptionBar::ClearTabText(const std::string& key) { SetTabText(key, {}); }

void CCaptionBar::SetTabText(const std::string& key, const std::string& text) {
  if (Tab* tab = FindTab(key)) {
    tab->text = text;
    RepaintNow();
  }
}

std::string CCaptionBar::TabText(int index) const {
  if (index < 0 || index >= TabCount()) return {};
  return m_tabs[index].text;
}

GtkWindow* CCaptionBar::MainWindow() const {
  GtkWidget* top = GetWidget() ? gtk_widget_get_toplevel(GetWidget()) : nullptr;
  return top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

void CCaptionBar::Maximise() {
  GtkWindow* window = MainWindow();
  if (!window || m_bMaximised) return;
  m_restoreRect = WindowPlacement::Get(window);
  WindowPlacement::Set(window, Screen::PrimaryWorkArea());
  m_bMaximised = true;
}

void CCaptionBar::Restore() {
  GtkWindow* window = MainWindow();
  if (!window || !m_bMaximised) return;
  WindowPlacement::Set(window, m_restoreRect);
  m_bMaximised = false;
}
