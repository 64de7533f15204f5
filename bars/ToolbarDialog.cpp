/*
 * Builds the toolbar's two button groups and turns their clicks into calls on the sound output,
 * the delegate or the default browser. Buttons and tools menu items share one path, OnCommand,
 * which picks the action by id. State flows the other way through the Update methods, which ask
 * the delegate or the sound output afresh instead of remembering what was clicked. Sound commands
 * report back through a callback that may outlive the toolbar.
 */
#include "ToolbarDialog.h"

#include "CustomMenu.h"
#include "DefaultBrowser.h"
#include "MessageBox.h"

namespace {

constexpr CColor kLeftTextColor = Rgb(0x3C, 0x3C, 0x3C);
constexpr const char* kFullScreen = "全屏";
constexpr const char* kLeaveFullScreen = "退出全屏";
constexpr const char* kNoSoundDevice = "没有可用的声音设备。";

struct MenuEntry {
  int id;
  const char* label;
};
// Menu 137.
constexpr MenuEntry kToolsMenu[] = {
    {CToolbarDialog::kMenuClearCache, "清理浏览器缓存"},
    {CToolbarDialog::kMenuClearCookies, "清理浏览器Cookie"},
};

}  // namespace

CToolbarDialog::CToolbarDialog(std::string topUpUrl, std::string serviceUrl, CSoundOutput& sound,
                               IToolbarDelegate& delegate)
    : m_topUpUrl(std::move(topUpUrl)), m_serviceUrl(std::move(serviceUrl)), m_sound(sound), m_delegate(delegate) {}

CToolbarDialog::~CToolbarDialog() {
  // The menu's items hold a bare pointer to this toolbar, so the menu must not outlive it.
  if (m_toolsMenu) gtk_widget_destroy(m_toolsMenu.get());
}

bool CToolbarDialog::OnInitDialog() {
  SetAccessible(AccessibleRole::ToolBar, "游戏工具栏");
  // The order here is the order on screen, as LayoutButtons places buttons by their index.
  for (const int id : {kIdClearCache, kIdMute, kIdVolumeUp, kIdVolumeDown, kIdFullScreen}) {
    CMagicButton* button = NewButton();
    button->SetTextColor(Normal, kLeftTextColor);
    button->SetIconImages(id);
    button->Bind(id, this);
    m_leftButtons.push_back(button);
  }
  FindButton(kIdMute)->SetIconImage(Checked, SkinImageIdFor(kIdMute, Checked));
  FindButton(kIdMute)->SetAccessible(AccessibleRole::ToggleButton);
  // Listed from the right edge inwards: the tools button comes first and stands rightmost.
  for (const int id : {kIdTools, kIdService, kIdReload, kIdTopUp}) {
    CMagicButton* button = NewButton();
    button->SetIconImages(id);
    button->Bind(id, this);
    m_rightButtons.push_back(button);
  }
  FindButton(kIdFullScreen)->SetIconImage(Checked, SkinImageIdFor(kIdFullScreen, Checked));
  FindButton(kIdFullScreen)->SetAccessible(AccessibleRole::ToggleButton);
  // The value passed in is ignored, as UpdateMuteButton asks the output itself. The full-screen
  // button has no such watch and gets its text and checked state through RefreshButtonStates.
  m_muteWatch = m_sound.WatchMute([this](bool) { UpdateMuteButton(); });
  LayoutButtons();
  return true;
}

void CToolbarDialog::OnSize(int width, int height) {
  COwnerDrawDialog::OnSize(width, height);
  LayoutButtons();
  Invalidate();
}

void CToolbarDialog::LayoutButtons() {
  const CRect client = ClientRect();
  for (size_t i = 0; i < m_leftButtons.size(); ++i) {
    m_leftButtons[i]->SetRect(CRect{client.x + 20 + 90 * static_cast<int>(i), client.y + 2, 90, 26});
  }
  for (size_t i = 0; i < m_rightButtons.size(); ++i) {
    // The 80 is one button's width plus the 20 pixel margin. On a client area 800 wide from x = 0,
    // the tools button starts at 720 and the top-up button at 540.
    m_rightButtons[i]->SetRect(CRect{client.Right() - 80 - 60 * static_cast<int>(i), client.y + 2, 60, 26});
  }
}

void CToolbarDialog::UpdateFullScreenButton() {
  CMagicButton* button = FindButton(kIdFullScreen);
  const bool fullScreen = m_delegate.IsFullScreen();
  button->SetChecked(fullScreen);
  button->SetText(fullScreen ? kLeaveFullScreen : kFullScreen);
}

void CToolbarDialog::UpdateMuteButton() { FindButton(kIdMute)->SetChecked(m_sound.IsMuted()); }

void CToolbarDialog::RefreshButtonStates() {
  UpdateFullScreenButton();
  UpdateMuteButton();
}

// A volume step leaves the mute flag alone, so without this the step would go unheard. The check
// matters because ToggleMute would otherwise silence a sounding output. No report is passed, which
// leaves any error message to the volume command that follows.
void CToolbarDialog::UnmuteFirst() {
  if (!m_sound.IsMuted()) return;
  m_sound.ToggleMute();
  UpdateMuteButton();
}

// What a sound button's command did: the mute button shows the state the
// output has (one that could not be set is not claimed), and a command
// that found nothing to act on says so, once for its press.
CSoundOutput::CDone CToolbarDialog::SoundReport() {
  // The weak pointer does not keep m_alive going, so it expires with the toolbar. It has to be
  // tested before anything else touches this.
  return [this, alive = std::weak_ptr<int>(m_alive)](bool acted) {
    if (alive.expired()) return;
    UpdateMuteButton();
    if (acted) return;
    // For a widget outside any window, GTK returns the topmost widget, which need not be a window;
    // hence the check below.
    GtkWidget* top = GetWidget() ? gtk_widget_get_toplevel(GetWidget()) : nullptr;
    MessageBox::Inform(top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, kNoSoundDevice, MessageBox::Icon::Error);
  };
}

void CToolbarDialog::OnCommand(int id) {
  switch (id) {
    case kIdClearCache:
    case kMenuClearCache:
      m_delegate.ClearCache();
      return;
    case kMenuClearCookies:
      m_delegate.ClearCookies();
      return;
    case kIdMute:
      m_sound.ToggleMute(SoundReport());
      return;
    case kIdVolumeUp:
      UnmuteFirst();
      m_sound.VolumeUp(SoundReport());
      return;
    case kIdVolumeDown:
      UnmuteFirst();
      m_sound.VolumeDown(SoundReport());
      return;
    case kIdFullScreen:
      m_delegate.ToggleFullScreen();
      // Reads the state back from the delegate, so the button shows what the window reports rather
      // than what was asked for.
      UpdateFullScreenButton();
      return;
    case kIdTopUp:
      m_delegate.OpenUrlIfLoggedIn(m_topUpUrl);
      return;
    case kIdReload:
      m_delegate.ReloadCurrentPage();
      return;
    case kIdService:
      // Unlike the top-up page, this opens without going through the delegate's login check.
      DefaultBrowser::Open(GetWidget(), m_serviceUrl);
      return;
    case kIdTools:
      ShowToolsMenu();
      return;
    default:
      return;
  }
}

void CToolbarDialog::ShowToolsMenu() {
  GdkWindow* window = GetWidget() ? gtk_widget_get_window(GetWidget()) : nullptr;
  if (!window) return;
  // Replacing the reference alone need not destroy the old menu, so that is done explicitly first.
  if (m_toolsMenu) gtk_widget_destroy(m_toolsMenu.get());
  m_toolsMenu = CGObjectRef<GtkWidget>::Retain(CCustomMenu::NewMenu());
  for (const MenuEntry& entry : kToolsMenu) {
    GtkWidget* item = CCustomMenu::NewItem(entry.id, entry.label);
    g_signal_connect(item, "activate", G_CALLBACK(OnMenuItemActivated), this);
    gtk_menu_shell_append(GTK_MENU_SHELL(m_toolsMenu.get()), item);
  }
  gtk_menu_attach_to_widget(GTK_MENU(m_toolsMenu.get()), GetWidget(), nullptr);
  // Without a flip hint, a menu short of room is shifted or shrunk instead of jumping above the
  // button.
  g_object_set(m_toolsMenu.get(), "anchor-hints", GDK_ANCHOR_SLIDE | GDK_ANCHOR_RESIZE, nullptr);
  // Below the button, its right edge at the button's right edge.
  const CRect& button = FindButton(kIdTools)->Rect();
  // A one-pixel anchor inside the button's bottom right corner: a button at (720, 2) sized 60 × 26
  // gives (779, 27). The menu's top right corner is set against its outer corner.
  const GdkRectangle corner{button.Right() - 1, button.Bottom() - 1, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(m_toolsMenu.get()), window, &corner, GDK_GRAVITY_SOUTH_EAST,
                         GDK_GRAVITY_NORTH_EAST, CommandEvent());
}

void CToolbarDialog::OnMenuItemActivated(GtkMenuItem* item, gpointer self) {
  static_cast<CToolbarDialog*>(self)->OnCommand(CCustomMenu::CommandOf(GTK_WIDGET(item)));
}
