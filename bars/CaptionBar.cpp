/*
 * Runs the main window's title strip: it lays out buttons, mirrors the open tabs and turns mouse
 * events into requests to the delegate or the tab controller. OnInitDialog creates the fixed
 * buttons and the system menu, then OnTabsChanged brings the tab buttons in line with the
 * controller's list, matching them by key. Button clicks and menu choices meet in OnCommand, which
 * tells them apart by id. OnWindowButton and OnWindowMotion share m_press, which separates a click
 * from a drag of the window.
 */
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
// Pixels left free between the system-menu button and the leftmost window button.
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

// Read again on each press, so a changed desktop setting applies at once; 400 milliseconds is the
// fallback.
uint32_t DoubleClickTime() { return static_cast<uint32_t>(DesktopSetting("gtk-double-click-time", 400)); }

int DragThreshold() { return DesktopSetting("gtk-dnd-drag-threshold", 8); }

}  // namespace

CCaptionBar::CCaptionBar(std::string officialSite, ICaptionBarDelegate& delegate, ITabStripController& tabs)
    : m_officialSite(std::move(officialSite)), m_delegate(delegate), m_tabStrip(tabs) {}

CCaptionBar::~CCaptionBar() {
  // The menu's items hold a plain pointer to this bar as their signal data, so the menu must not
  // outlive it.
  if (m_systemMenu) gtk_widget_destroy(m_systemMenu.get());
  // These three buttons are members and are destroyed before the base class is, so they are taken
  // out of it while they still exist.
  RemoveButton(&m_menuButton);
  RemoveButton(&m_avatarButton);
  RemoveButton(&m_titleButton);
}

SkinText::CFont CCaptionBar::BoldFont() const {
  // A copy, so that the weight set below does not change the dialog's own font.
  SkinText::CFont bold(pango_font_description_copy(GetFont()));
  pango_font_description_set_weight(bold.get(), PANGO_WEIGHT_BOLD);
  return bold;
}

bool CCaptionBar::OnInitDialog() {
  SetAccessible(AccessibleRole::Panel, "标题栏", "已打开的页面");
  m_menuButton.Bind(kIdMenu, this);
  m_menuButton.SetIconImages(kIdMenu);
  m_menuButton.SetAccessible(AccessibleRole::PushButton, "菜单");
  m_avatarButton.Bind(kIdAvatar, this);
  m_avatarButton.SetIconImage(Normal, Resources::kIdLoggedOutAvatar);
  m_avatarButton.SetAccessible(AccessibleRole::PushButton, "头像");
  m_titleButton.Bind(kIdTitle, this);
  m_titleButton.SetAccessible(AccessibleRole::Label);
  // The order matters: LayoutButtons places these from the right edge inwards, and SetRestoreLook
  // finds the maximise button at index 1.
  for (const auto& [id, name] : {std::pair{kIdClose, "关闭"}, {kIdMaximise, "最大化"}, {kIdMinimise, "最小化"}}) {
    CMagicButton* button = NewButton();
    button->SetIconImages(id);
    button->SetAccessible(AccessibleRole::PushButton, name);
    button->Bind(id, this);
    m_windowButtons.push_back(button);
  }
  m_avatarButton.SetRect(CRect{kAvatarAt.x, kAvatarAt.y, kAvatarSize, kAvatarSize});
  // The font comes before SetTitle, which measures the text to size the button.
  m_titleButton.SetFont(BoldFont());
  m_titleButton.SetTextColor(Normal, Rgb(255, 255, 255));
  // INT_MAX sets no limit, so the button gets the text's full measured width.
  SetTitle(Resources::LoadString(Resources::kIdProductName), INT_MAX);
  BuildSystemMenu();
  OnTabsChanged();
  return true;
}

void CCaptionBar::OnSize(int width, int height) {
  COwnerDrawDialog::OnSize(width, height);
  // The window buttons hang from the right edge, so a new width moves them.
  LayoutButtons();
  Invalidate();
}

void CCaptionBar::LayoutButtons() {
  const CRect client = ClientRect();
  // x is the left edge of what is placed so far. With a right edge of 1000 and three buttons 30
  // wide, close lands at 970, maximise at 940 and minimise at 910; a menu button 20 wide then goes
  // to 910 - 20 - 10 = 880.
  int x = client.Right();
  for (CMagicButton* button : m_windowButtons) {
    CMagicButton::CMeasureItem size;
    button->MeasureItem(size);
    button->SetRect(CRect{x - size.itemWidth, client.y, size.itemWidth, size.itemHeight});
    x -= size.itemWidth;
  }
  for (size_t i = 0; i < m_tabOrder.size(); ++i) {
    // Each key in m_tabOrder must have its entry in m_tabButtons: the lookup would add an empty
    // one for an unknown key, and its null tab pointer is used unchecked below.
    const CTabButtons& buttons = m_tabButtons[m_tabOrder[i]];
    const TabLayout::CRects rects = TabLayout::At(static_cast<int>(i), client.height);
    buttons.tab->SetRect(rects.tab);
    if (buttons.close) buttons.close->SetRect(rects.close);
  }
  CMagicButton::CMeasureItem menu;
  m_menuButton.MeasureItem(menu);
  m_menuButton.SetRect(CRect{x - menu.itemWidth - kMenuGap, client.y, menu.itemWidth, menu.itemHeight});
}

void CCaptionBar::SetTitle(const std::string& text, int widthLimit) {
  m_titleButton.SetText(text);
  CMagicButton::CMeasureItem size;
  m_titleButton.MeasureItem(size);
  m_titleButton.SetRect(CRect{kTitleAt.x, kTitleAt.y, std::min(size.itemWidth, widthLimit), size.itemHeight});
  RepaintNow();
}

void CCaptionBar::SetAvatar(int resourceId) {
  m_avatarButton.SetIconImage(Normal, resourceId);
  RepaintNow();
}

void CCaptionBar::SetAvatar(std::unique_ptr<CSkinImage> picture) {
  m_avatarButton.SetIconPicture(Normal, std::move(picture));
  RepaintNow();
}

int CCaptionBar::NextFreeId() const {
  // Takes the lowest id that no listed button has, so the ids of closed tabs are used again. A
  // button counts only once it is listed: a new tab that gets 2000 must be inserted before its
  // close button asks, which then gets 2001.
  for (int id = kFirstTabId; id <= kLastTabId; ++id) {
    if (!FindButton(id)) return id;
  }
  return kNoFreeId;
}

// A new tab's buttons are made whole before they are listed, so a reader
// never meets a tab without its place or its text.
void CCaptionBar::ShowTab(const ITabStripController::CTab& tab, int index, bool current) {
  const TabLayout::CRects rects = TabLayout::At(index, ClientRect().height);
  // An unknown key gets a fresh entry with null pointers, which is how a new tab is recognised.
  CTabButtons& buttons = m_tabButtons[tab.key];
  const bool isNew = !buttons.tab;
  if (isNew) {
    buttons.tab = NewButton();
    buttons.tab->SetId(NextFreeId());
    buttons.tab->SetBackgroundImages({1020, 11020, 21020, 0, 21020, -1});
    buttons.tab->SetFont(BoldFont());
    buttons.tab->SetAccessible(AccessibleRole::PageTab);
  }
  // A long title keeps the tab's padding and stays clear of the close
  // button.
  buttons.tab->SetTextInsets(TabLayout::kTextPadding,
                             tab.closable ? TabLayout::kTabWidth - TabLayout::kCloseButton.x + TabLayout::kTextPadding / 2
                                          : TabLayout::kTextPadding);
  // Text, checked state and place are set for kept tabs too, since a tab may have been retitled,
  // switched or moved.
  buttons.tab->SetText(tab.text);
  buttons.tab->SetChecked(current);
  buttons.tab->SetRect(rects.tab);
  if (isNew) {
    InsertButton(buttons.tab);
    m_tabCommands[buttons.tab->Id()] = CTabCommand{tab.key, false};
  }
  if (tab.closable && !buttons.close) {
    buttons.close = NewButton();
    buttons.close->SetId(NextFreeId());
    buttons.close->SetIconImages(1021);
    buttons.close->SetAccessible(AccessibleRole::PushButton, "关闭标签页", buttons.tab);
    buttons.close->SetRect(rects.close);
    // Listed after its tab, so it lies on top of it and takes the click.
    InsertButton(buttons.close);
    m_tabCommands[buttons.close->Id()] = CTabCommand{tab.key, true};
  }
}

void CCaptionBar::OnTabsChanged() {
  // Not created yet: its OnInitDialog draws the strip.
  if (!GetFont()) return;
  const std::vector<ITabStripController::CTab> tabs = m_tabStrip.Tabs();
  const int current = m_tabStrip.CurrentTab();
  // The buttons of tabs that went go; the others are kept, so the one under
  // the pointer keeps its look.
  for (auto it = m_tabButtons.begin(); it != m_tabButtons.end();) {
    // Tabs are matched by key, not by position, so the keys must be unique: two tabs with the same
    // key would share one pair of buttons.
    const bool open = std::any_of(tabs.begin(), tabs.end(), [&](const auto& tab) { return tab.key == it->first; });
    if (open) {
      ++it;
      continue;
    }
    for (CMagicButton* button : {it->second.close, it->second.tab}) {
      if (!button) continue;
      // The command goes first, because its id is read from the button that the next line deletes.
      m_tabCommands.erase(button->Id());
      DeleteButton(button);
    }
    it = m_tabButtons.erase(it);
  }
  // The order is rebuilt from the controller's list, so tabs that moved take their new places. A
  // current index outside the list leaves every tab unchecked.
  m_tabOrder.clear();
  for (size_t i = 0; i < tabs.size(); ++i) {
    ShowTab(tabs[i], static_cast<int>(i), static_cast<int>(i) == current);
    m_tabOrder.push_back(tabs[i].key);
  }
  LayoutButtons();
  Invalidate();
}

std::vector<const CMagicButton*> CCaptionBar::TabButtons() const {
  std::vector<const CMagicButton*> buttons;
  for (const std::string& key : m_tabOrder) buttons.push_back(m_tabButtons.at(key).tab);
  return buttons;
}

const CMagicButton* CCaptionBar::CloseButtonOf(int tabIndex) const {
  if (tabIndex < 0 || tabIndex >= static_cast<int>(m_tabOrder.size())) return nullptr;
  return m_tabButtons.at(m_tabOrder[tabIndex]).close;
}

void CCaptionBar::SetRestoreLook(bool restoreLook) {
  // Needs OnInitDialog to have filled m_windowButtons. Only the pictures and the accessible name
  // change; the command id stays kIdMaximise, so a click asks for the toggle in either look.
  CMagicButton* button = m_windowButtons[1];
  button->SetIconImages(restoreLook ? kIdRestoreLook : kIdMaximise);
  button->SetAccessible(AccessibleRole::PushButton, restoreLook ? "还原" : "最大化");
}

void CCaptionBar::OnCommand(int id) {
  // The click was a button's (or a menu's): it is no first half of a
  // double press on the bar, however soon the next press comes.
  m_doublePress = CDoublePress();
  switch (id) {
    case kIdMenu:
      ShowSystemMenu();
      return;
    case kIdMinimise:
      m_delegate.OnMinimiseClicked();
      return;
    case kIdMaximise:
      m_delegate.OnMaximiseToggled();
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
  const auto tab = m_tabCommands.find(id);
  if (tab == m_tabCommands.end()) return;
  // A copy: the controller may close the tab, and its command with it.
  const CTabCommand command = tab->second;
  command.close ? m_tabStrip.OnTabCloseClicked(command.key) : m_tabStrip.OnTabClicked(command.key);
}

void CCaptionBar::BuildSystemMenu() {
  // Without a widget there is no menu, and ShowSystemMenu checks for that.
  if (!GetWidget()) return;
  m_systemMenu = CGObjectRef<GtkWidget>::Retain(gtk_menu_new());
  for (const MenuEntry& entry : kSystemMenu) {
    GtkWidget* item = gtk_menu_item_new_with_label(entry.label);
    // The item carries its command id, so one handler serves the whole menu.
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
  // There is no GdkWindow until the widget is realised, and then nothing opens.
  GdkWindow* window = GetWidget() ? gtk_widget_get_window(GetWidget()) : nullptr;
  if (!window || !m_systemMenu) return;
  // The menu opens with its top-left corner at the button's bottom-right.
  const GdkRectangle corner{m_menuButton.Rect().Right(), m_menuButton.Rect().Bottom(), 1, 1};
  // The two equal gravities put the menu's top-left on that of the one-pixel rectangle. The event
  // gives GTK the device and time for the menu's grab.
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
    // Recorded for every primary release, because the double-press time runs from the release, not
    // from the press before it.
    m_doublePress.OnButtonUp(event->time);
    m_press.active = false;
    // The release that ends a double press is consumed, so it does not also act as a click.
    if (m_swallowRelease) {
      m_swallowRelease = false;
      return true;
    }
    return false;
  }
  // GDK sends its own double and triple press events besides the plain presses. They are consumed
  // here, as m_doublePress makes that decision from the plain ones.
  if (event->type != GDK_BUTTON_PRESS) return event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS;
  // For example, released at 1080 and pressed again on the same pixel at 1300, the gap is 220,
  // which is under 400, so this is a double press.
  if (m_doublePress.OnButtonDown(screen, event->time, DoubleClickTime())) {
    m_swallowRelease = true;
    // Otherwise moving the pointer with the button still down would start a drag after the toggle.
    m_press.active = false;
    m_delegate.OnMaximiseToggled();
    return true;
  }
  // Only remembered for now: false lets the press go on as an ordinary click unless OnWindowMotion
  // turns it into a drag.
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
  // Each axis is tested alone: with a threshold of 8, a move of 7 by 7 is still a click, and one
  // of 8 by 0 is a drag.
  if (std::abs(screen.x - m_press.screen.x) < threshold && std::abs(screen.y - m_press.screen.y) < threshold) {
    return false;
  }
  // Cleared so that further motion does not begin a second drag for the same press.
  m_press.active = false;
  // The press point decides between moving and resizing, not the pointer's present place, which is
  // already at least the threshold away.
  const FrameHitTest::HitCode code = m_delegate.HitTestFrame(m_press.screen);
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
  // A null cursor makes the window use its parent's. The window keeps its own reference, so ours
  // is dropped below.
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}
