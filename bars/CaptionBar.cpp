#include "CaptionBar.h"

#include <algorithm>
#include <cstdlib>

#include "DefaultBrowser.h"
#include "FrameHitTest.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr int kAvatarSize = 48;
constexpr CPoint kAvatarAt{7, 7};
constexpr CPoint kTitleAt{58, 10};
constexpr int kMenuGap = 10;
constexpr int kCloseButtonLeft = 134;  // Within its tab.
constexpr int kTabTextPadding = 10;

struct MenuEntry {
  int id;
  const char* label;
};
// Menu 136.
constexpr MenuEntry kSystemMenu[] = {
    {CCaptionBar::kMenuRefresh, "刷新"},
    {CCaptionBar::kMenuOfficialSite, "官方网站"},
    {CCaptionBar::kMenuAbout, "关于"},
};
constexpr const char* kMenuIdKey = "orvane-menu-id";

// The desktop's setting, or its default where there is no display.
int DesktopSetting(const char* name, int fallback) {
  int value = fallback;
  if (GtkSettings* settings = gtk_settings_get_default()) g_object_get(settings, name, &value, nullptr);
  return value;
}

uint32_t DoubleClickTime() { return static_cast<uint32_t>(DesktopSetting("gtk-double-click-time", 400)); }

int DragThreshold() { return DesktopSetting("gtk-dnd-drag-threshold", 8); }

}  // namespace

CCaptionBar::CCaptionBar(std::string officialSite) : m_officialSite(std::move(officialSite)) {}

CCaptionBar::~CCaptionBar() {
  if (m_systemMenu) gtk_widget_destroy(m_systemMenu.get());
  RemoveButton(&m_menuButton);
  RemoveButton(&m_avatarButton);
  RemoveButton(&m_titleButton);
}

SkinText::CFont CCaptionBar::BoldFont() const {
  SkinText::CFont bold(pango_font_description_copy(GetFont()));
  pango_font_description_set_weight(bold.get(), PANGO_WEIGHT_BOLD);
  return bold;
}

bool CCaptionBar::OnInitDialog() {
  m_menuButton.Bind(kIdMenu, this);
  m_menuButton.m_iconImages.SetImages({kIdMenu, kIdMenu + 10000, kIdMenu + 20000, -1});
  m_avatarButton.Bind(kIdAvatar, this);
  m_titleButton.Bind(kIdTitle, this);
  m_titleButton.SetText(Resources::LoadString(Resources::kIdProductName));
  for (const int id : {kIdClose, kIdMaximise, kIdMinimise}) {
    CMagicButton* button = NewButton();
    button->m_iconImages.SetImages({id, id + 10000, id + 20000, -1});
    button->Bind(id, this);
    m_windowButtons.push_back(button);
  }
  m_avatarButton.m_rect = CRect{kAvatarAt.x, kAvatarAt.y, kAvatarSize, kAvatarSize};
  m_titleButton.m_hFont = BoldFont();
  m_titleButton.m_textColors[Normal] = Rgb(255, 255, 255);
  CMagicButton::CMeasureItem title;
  m_titleButton.MeasureItem(title);
  m_titleButton.m_rect = CRect{kTitleAt.x, kTitleAt.y, title.itemWidth, title.itemHeight};
  m_placement = std::make_unique<CGtkWindowPlacement>(GetWidget());
  BuildSystemMenu();
  LayoutButtons();
  return true;
}

void CCaptionBar::OnSize(int width, int height) {
  COwnerDrawDialog::OnSize(width, height);
  LayoutButtons();
  Invalidate();
}

void CCaptionBar::LayoutButtons() {
  const CRect client = ClientRect();
  int x = client.Right();
  for (CMagicButton* button : m_windowButtons) {
    CMagicButton::CMeasureItem size;
    button->MeasureItem(size);
    button->m_rect = CRect{x - size.itemWidth, client.y, size.itemWidth, size.itemHeight};
    x -= size.itemWidth;
  }
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    const int left = kFirstTabLeft + kTabPitch * static_cast<int>(i);
    const int top = client.Bottom() - kTabHeight;
    m_tabs[i]->m_rect = CRect{left, top, kTabWidth, kTabHeight};
    if (CMagicButton* close = CloseButtonOf(m_tabs[i])) close->m_rect = CRect{left + kCloseButtonLeft, top + 5, 11, 11};
  }
  CMagicButton::CMeasureItem menu;
  m_menuButton.MeasureItem(menu);
  m_menuButton.m_rect = CRect{x - menu.itemWidth - kMenuGap, client.y, menu.itemWidth, menu.itemHeight};
}

int CCaptionBar::FindTab(const std::string& key) const {
  for (size_t i = 0; i < m_tabKeys.size(); ++i) {
    if (m_tabKeys[i] == key) return static_cast<int>(i);
  }
  return -1;
}

int CCaptionBar::NextFreeId() const {
  for (int id = kFirstTabId; id <= kLastTabId; ++id) {
    if (!FindButton(id)) return id;
  }
  return kNoFreeId;
}

CMagicButton* CCaptionBar::CloseButtonOf(const CMagicButton* tab) const {
  auto it = m_closeButtons.find(tab->m_id);
  return it != m_closeButtons.end() ? it->second : nullptr;
}

void CCaptionBar::AddTab(const std::string& key, bool closable) {
  if (FindTab(key) >= 0) {
    SelectTab(key);
    return;
  }
  if (m_currentTab >= 0) m_tabs[m_currentTab]->SetChecked(false);
  m_currentTab = static_cast<int>(m_tabs.size());
  m_tabKeys.push_back(key);
  const CRect client = ClientRect();
  CMagicButton* tab = NewButton();
  tab->m_backgroundImages.SetImages({1020, 11020, 21020, 0, 21020, -1});
  tab->m_rect = CRect{kFirstTabLeft + kTabPitch * m_currentTab, client.Bottom() - kTabHeight, kTabWidth, kTabHeight};
  tab->m_id = NextFreeId();
  InsertButton(tab);
  tab->m_hFont = BoldFont();
  // A long title keeps the tab's padding and stays clear of its close
  // button.
  tab->m_textInsetLeft = kTabTextPadding;
  tab->m_textInsetRight = closable ? kTabWidth - kCloseButtonLeft + kTabTextPadding / 2 : kTabTextPadding;
  tab->SetChecked(true);
  m_tabs.push_back(tab);
  if (closable) {
    CMagicButton* close = NewButton();
    close->m_rect = CRect{tab->m_rect.x + kCloseButtonLeft, tab->m_rect.y + 5, 11, 11};
    close->m_id = NextFreeId();
    close->m_iconImages.SetImages({1021, 11021, 21021, -1});
    InsertButton(close);
    m_closeButtons[tab->m_id] = close;
  }
}

void CCaptionBar::RemoveTab(const std::string& key) {
  const int index = FindTab(key);
  if (index < 0) return;
  if (m_currentTab >= index) --m_currentTab;
  CMagicButton* tab = m_tabs[index];
  if (CMagicButton* close = CloseButtonOf(tab)) {
    m_closeButtons.erase(tab->m_id);
    DeleteButton(close);
  }
  DeleteButton(tab);
  m_tabs.erase(m_tabs.begin() + index);
  m_tabKeys.erase(m_tabKeys.begin() + index);
  if (m_currentTab >= 0) m_tabs[m_currentTab]->SetChecked(true);
  LayoutButtons();
  Invalidate();
}

void CCaptionBar::SelectTab(const std::string& key) {
  const int index = FindTab(key);
  if (index < 0 || index == m_currentTab) return;
  if (m_currentTab >= 0) m_tabs[m_currentTab]->SetChecked(false);
  m_currentTab = index;
  m_tabs[index]->SetChecked(true);
}

void CCaptionBar::SetTabLoading(const std::string& key) { SetTabText(key, kLoadingText); }

void CCaptionBar::ClearTabText(const std::string& key) { SetTabText(key, {}); }

void CCaptionBar::SetTabText(const std::string& key, const std::string& text) {
  const int index = FindTab(key);
  if (index >= 0) m_tabs[index]->SetText(text);
}

void CCaptionBar::SetRestoreLook(bool restoreLook) {
  const int base = restoreLook ? 1026 : kIdMaximise;
  m_windowButtons[1]->m_iconImages.SetImages({base, base + 10000, base + 20000, -1});
  Invalidate();
}

void CCaptionBar::Maximise() {
  if (!m_placement) return;
  if (m_placement->IsMinimised()) {
    m_placement->Unminimise();
    SetRestoreLook(true);
  }
  if (m_bMaximised) return;
  m_bMaximised = 1;
  SetRestoreLook(true);
  m_restoreRect = m_placement->GetRect();
  m_placement->SetRect(m_placement->WorkArea());
}

void CCaptionBar::Restore() {
  if (!m_placement) return;
  if (m_placement->IsMinimised()) {
    m_placement->Unminimise();
    SetRestoreLook(false);
    return;
  }
  if (m_restoreRect.width <= 0 || m_restoreRect.height <= 0) return;
  m_bMaximised = 0;
  SetRestoreLook(false);
  m_placement->SetRect(m_restoreRect);
}

void CCaptionBar::OnCommand(int id) {
  switch (id) {
    case kIdMenu:
      ShowSystemMenu();
      return;
    case kIdMinimise:
      if (!m_placement) return;
      if (!m_bMaximised) m_restoreRect = m_placement->GetRect();
      m_placement->Minimise();
      return;
    case kIdMaximise:
      m_bMaximised ? Restore() : Maximise();
      return;
    case kIdClose:
      if (m_pMainDlg) m_pMainDlg->CloseMainWindow();
      return;
    case kMenuRefresh:
      if (m_pMainDlg) m_pMainDlg->RefreshPages();
      return;
    case kMenuOfficialSite:
      DefaultBrowser::Open(m_officialSite);
      return;
    case kMenuAbout:
      if (m_pMainDlg) m_pMainDlg->ShowAboutBox();
      return;
    default:
      if (id >= kFirstTabId && id <= kLastTabId) OnTabCommand(id);
      return;
  }
}

void CCaptionBar::OnTabCommand(int id) {
  CMagicButton* button = FindButton(id);
  if (!button || !m_pMainDlg) return;
  auto tab = std::find(m_tabs.begin(), m_tabs.end(), button);
  if (tab != m_tabs.end()) {
    m_pMainDlg->OpenGame(m_tabKeys[tab - m_tabs.begin()]);
    return;
  }
  for (const auto& [tabId, close] : m_closeButtons) {
    if (close->m_id != id) continue;
    auto owner = std::find(m_tabs.begin(), m_tabs.end(), FindButton(tabId));
    if (owner == m_tabs.end()) return;
    const std::string key = m_tabKeys[owner - m_tabs.begin()];
    GtkWidget* top = GetWidget() ? gtk_widget_get_toplevel(GetWidget()) : nullptr;
    const auto answer = MessageBox::Show(top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, kCloseQuestion,
                                         MessageBox::Buttons::YesNo, MessageBox::Icon::None);
    if (answer == MessageBox::Answer::Yes) m_pMainDlg->CloseGame(key);
    return;
  }
}

void CCaptionBar::BuildSystemMenu() {
  if (!GetWidget()) return;
  m_systemMenu = CGObjectRef<GtkWidget>::Retain(gtk_menu_new());
  for (const MenuEntry& entry : kSystemMenu) {
    GtkWidget* item = gtk_menu_item_new_with_label(entry.label);
    g_object_set_data(G_OBJECT(item), kMenuIdKey, GINT_TO_POINTER(entry.id));
    g_signal_connect(item, "activate", G_CALLBACK(OnMenuItemActivated), this);
    gtk_menu_shell_append(GTK_MENU_SHELL(m_systemMenu.get()), item);
  }
  gtk_widget_show_all(m_systemMenu.get());
  // Near a screen edge the menu slides back onto the screen, as the
  // desktop's popup menus do, rather than flipping to the button's far side.
  g_object_set(m_systemMenu.get(), "anchor-hints", GDK_ANCHOR_SLIDE | GDK_ANCHOR_RESIZE, nullptr);
  gtk_menu_attach_to_widget(GTK_MENU(m_systemMenu.get()), GetWidget(), nullptr);
}

void CCaptionBar::ShowSystemMenu() {
  GdkWindow* window = GetWidget() ? gtk_widget_get_window(GetWidget()) : nullptr;
  if (!window || !m_systemMenu) return;
  // The menu opens with its top-left corner at the button's bottom-right.
  const GdkRectangle corner{m_menuButton.m_rect.Right(), m_menuButton.m_rect.Bottom(), 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(m_systemMenu.get()), window, &corner, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, CommandEvent());
}

void CCaptionBar::OnMenuItemActivated(GtkMenuItem* item, gpointer self) {
  static_cast<CCaptionBar*>(self)->OnCommand(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kMenuIdKey)));
}

// Presses: a double press toggles the size; a press that moves beyond the
// drag threshold becomes a move (or a resize near the window's edges) of the
// main window; any other press is an ordinary click on the bar's buttons.

bool CCaptionBar::OnWindowButton(const GdkEventButton* event) {
  if (event->button != GDK_BUTTON_PRIMARY) return false;
  const CPoint screen{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
  if (event->type == GDK_BUTTON_RELEASE) {
    m_doublePress.OnButtonUp(event->time);
    m_press.active = false;
    if (m_swallowRelease) {
      m_swallowRelease = false;
      return true;
    }
    return false;
  }
  if (event->type != GDK_BUTTON_PRESS) return event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS;
  if (m_doublePress.OnButtonDown(screen, event->time, DoubleClickTime())) {
    m_swallowRelease = true;
    m_press.active = false;
    m_bMaximised ? Restore() : Maximise();
    return true;
  }
  m_press = CPendingPress{true, screen, static_cast<int>(event->button), event->time};
  return false;
}

bool CCaptionBar::OnWindowMotion(const GdkEventMotion* event) {
  const CPoint screen{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
  if (!(event->state & GDK_BUTTON1_MASK)) {
    SetCursorFor(screen);
    return false;
  }
  if (!m_press.active || !m_pMainDlg) return false;
  const int threshold = DragThreshold();
  if (std::abs(screen.x - m_press.screen.x) < threshold && std::abs(screen.y - m_press.screen.y) < threshold) {
    return false;
  }
  m_press.active = false;
  const int code = m_pMainDlg->NcHitTest(m_press.screen);
  // The window manager takes the pointer from here: no button stays pressed.
  OnMouseLeave();
  m_pMainDlg->NcLButtonDown(code, m_press.screen, m_press.button, m_press.time);
  return true;
}

void CCaptionBar::SetCursorFor(CPoint screen) {
  GdkWindow* window = GetWidget() ? gtk_widget_get_window(GetWidget()) : nullptr;
  if (!window || !m_pMainDlg) return;
  const char* name = FrameHitTest::CursorName(m_pMainDlg->NcHitTest(screen));
  GdkCursor* cursor = name ? gdk_cursor_new_from_name(gdk_window_get_display(window), name) : nullptr;
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}
