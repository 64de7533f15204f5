#include "CaptionBar.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "DefaultBrowser.h"
#include "FrameHitTest.h"
#include "Resources.h"
#include "TabLayout.h"

namespace {

constexpr int kAvatarSize = 48;
constexpr CPoint kAvatarAt{7, 7};
constexpr CPoint kTitleAt{58, 10};
constexpr int kMenuGap = 10;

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

CCaptionBar::CCaptionBar(std::string officialSite, ICaptionBarDelegate& delegate, ITabStripController& tabs)
    : m_officialSite(std::move(officialSite)), m_delegate(delegate), m_tabStrip(tabs) {}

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
  SetAccessible(AccessibleRole::Panel, "标题栏", "已打开的页面");
  m_menuButton.Bind(kIdMenu, this);
  m_menuButton.m_iconImages.SetImages({kIdMenu, kIdMenu + 10000, kIdMenu + 20000, -1});
  m_menuButton.m_accName = "菜单";
  m_avatarButton.Bind(kIdAvatar, this);
  m_avatarButton.m_iconImages.SetImage(Normal, kLoggedOutAvatar);
  m_avatarButton.m_accName = "头像";
  m_titleButton.Bind(kIdTitle, this);
  m_titleButton.m_accRole = AccessibleRole::Label;
  for (const auto& [id, name] : {std::pair{kIdClose, "关闭"}, {kIdMaximise, "最大化"}, {kIdMinimise, "最小化"}}) {
    CMagicButton* button = NewButton();
    button->m_iconImages.SetImages({id, id + 10000, id + 20000, -1});
    button->m_accName = name;
    button->Bind(id, this);
    m_windowButtons.push_back(button);
  }
  m_avatarButton.m_rect = CRect{kAvatarAt.x, kAvatarAt.y, kAvatarSize, kAvatarSize};
  m_titleButton.m_hFont = BoldFont();
  m_titleButton.m_textColors[Normal] = Rgb(255, 255, 255);
  m_titleButton.m_rect.x = kTitleAt.x;
  m_titleButton.m_rect.y = kTitleAt.y;
  SetTitle(Resources::LoadString(Resources::kIdProductName), INT_MAX);
  m_placement = std::make_unique<CGtkWindowPlacement>(GetWidget());
  BuildSystemMenu();
  OnTabsChanged();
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
  for (size_t i = 0; i < m_tabOrder.size(); ++i) {
    const CTabButtons& buttons = m_tabButtons[m_tabOrder[i]];
    const TabLayout::CRects rects = TabLayout::At(static_cast<int>(i), client.height);
    buttons.tab->m_rect = rects.tab;
    if (buttons.close) buttons.close->m_rect = rects.close;
  }
  CMagicButton::CMeasureItem menu;
  m_menuButton.MeasureItem(menu);
  m_menuButton.m_rect = CRect{x - menu.itemWidth - kMenuGap, client.y, menu.itemWidth, menu.itemHeight};
}

void CCaptionBar::SetTitle(const std::string& text, int widthLimit) {
  m_titleButton.SetText(text);
  CMagicButton::CMeasureItem size;
  m_titleButton.MeasureItem(size);
  m_titleButton.m_rect.width = std::min(size.itemWidth, widthLimit);
  m_titleButton.m_rect.height = size.itemHeight;
  RepaintNow();
}

void CCaptionBar::SetAvatar(int resourceId) {
  m_avatarButton.m_iconImages.SetImage(Normal, resourceId);
  RepaintNow();
}

void CCaptionBar::SetAvatar(std::unique_ptr<CSkinImage> picture) {
  m_avatarButton.m_iconImages.SetPicture(Normal, std::move(picture));
  RepaintNow();
}

CCaptionBar::CTabButtons& CCaptionBar::ButtonsFor(const ITabStripController::CTab& tab) {
  CTabButtons& buttons = m_tabButtons[tab.id];
  if (!buttons.tab) {
    buttons.tab = NewButton();
    buttons.tab->m_id = tab.id;
    buttons.tab->m_backgroundImages.SetImages({1020, 11020, 21020, 0, 21020, -1});
    buttons.tab->m_hFont = BoldFont();
    buttons.tab->m_accRole = AccessibleRole::PageTab;
    InsertButton(buttons.tab);
  }
  if (tab.closeId && !buttons.close) {
    // Listed after its tab, so it lies on top of it and takes the click.
    buttons.close = NewButton();
    buttons.close->m_id = tab.closeId;
    buttons.close->m_iconImages.SetImages({1021, 11021, 21021, -1});
    buttons.close->m_accName = "关闭标签页";
    buttons.close->m_pAccContainer = buttons.tab;
    InsertButton(buttons.close);
  }
  // A long title keeps the tab's padding and stays clear of the close
  // button.
  buttons.tab->m_textInsetLeft = TabLayout::kTextPadding;
  buttons.tab->m_textInsetRight =
      tab.closeId ? TabLayout::kTabWidth - TabLayout::kCloseButton.x + TabLayout::kTextPadding / 2
                  : TabLayout::kTextPadding;
  return buttons;
}

void CCaptionBar::OnTabsChanged() {
  const std::vector<ITabStripController::CTab> tabs = m_tabStrip.Tabs();
  const int current = m_tabStrip.CurrentTab();
  // The buttons of tabs that went go; the others are kept, so the one under
  // the pointer keeps its look.
  for (auto it = m_tabButtons.begin(); it != m_tabButtons.end();) {
    const bool open = std::any_of(tabs.begin(), tabs.end(), [&](const auto& tab) { return tab.id == it->first; });
    if (open) {
      ++it;
      continue;
    }
    if (it->second.close) DeleteButton(it->second.close);
    DeleteButton(it->second.tab);
    it = m_tabButtons.erase(it);
  }
  m_tabOrder.clear();
  for (size_t i = 0; i < tabs.size(); ++i) {
    CTabButtons& buttons = ButtonsFor(tabs[i]);
    buttons.tab->m_strText = tabs[i].text;
    const bool checked = static_cast<int>(i) == current;
    buttons.tab->m_flags = checked ? (buttons.tab->m_flags | ItemState::kChecked)
                                   : (buttons.tab->m_flags & ~ItemState::kChecked);
    m_tabOrder.push_back(tabs[i].id);
  }
  LayoutButtons();
  Invalidate();
}

std::vector<const CMagicButton*> CCaptionBar::TabButtons() const {
  std::vector<const CMagicButton*> buttons;
  for (const int id : m_tabOrder) buttons.push_back(m_tabButtons.at(id).tab);
  return buttons;
}

const CMagicButton* CCaptionBar::CloseButtonOf(int tabIndex) const {
  if (tabIndex < 0 || tabIndex >= static_cast<int>(m_tabOrder.size())) return nullptr;
  return m_tabButtons.at(m_tabOrder[tabIndex]).close;
}

void CCaptionBar::SetRestoreLook(bool restoreLook) {
  const int base = restoreLook ? 1026 : kIdMaximise;
  m_windowButtons[1]->m_iconImages.SetImages({base, base + 10000, base + 20000, -1});
  m_windowButtons[1]->m_accName = restoreLook ? "还原" : "最大化";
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
      m_delegate.OnCloseClicked();
      return;
    case kMenuRefresh:
      m_delegate.OnRefreshChosen();
      return;
    case kMenuOfficialSite:
      DefaultBrowser::Open(GetWidget(), m_officialSite);
      return;
    case kMenuAbout:
      m_delegate.OnAboutChosen();
      return;
    default:
      break;
  }
  const std::vector<ITabStripController::CTab> tabs = m_tabStrip.Tabs();
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (tabs[i].id == id) return m_tabStrip.OnTabClicked(static_cast<int>(i));
    if (tabs[i].closeId == id) return m_tabStrip.OnTabCloseClicked(static_cast<int>(i));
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
  if (!m_press.active) return false;
  const int threshold = DragThreshold();
  if (std::abs(screen.x - m_press.screen.x) < threshold && std::abs(screen.y - m_press.screen.y) < threshold) {
    return false;
  }
  m_press.active = false;
  const int code = m_delegate.HitTestFrame(m_press.screen);
  // The window manager takes the pointer from here: no button stays pressed.
  OnMouseLeave();
  m_delegate.BeginFrameDrag(code, m_press.screen, m_press.button, m_press.time);
  return true;
}

void CCaptionBar::SetCursorFor(CPoint screen) {
  GdkWindow* window = GetWidget() ? gtk_widget_get_window(GetWidget()) : nullptr;
  if (!window) return;
  const char* name = FrameHitTest::CursorName(m_delegate.HitTestFrame(screen));
  GdkCursor* cursor = name ? gdk_cursor_new_from_name(gdk_window_get_display(window), name) : nullptr;
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}
