#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "GObjectRef.h"
#include "OwnerDrawDialog.h"
#include "SoundOutput.h"
#include "ToolbarDelegate.h"

// The toolbar above one game's page: clear the cache, mute, volume up and
// down, full screen on the left; top-up page, reload, customer service and
// the tools menu on the right. The mute and full-screen buttons mirror state
// kept elsewhere and are brought up to date whenever the game is shown; the
// mute button also follows every change of the mute flag as it happens.
class CToolbarDialog : public COwnerDrawDialog {
 public:
  enum : int {
    kIdClearCache = 1006,
    kIdMute = 1008,
    kIdVolumeUp = 1009,
    kIdVolumeDown = 1010,
    kIdFullScreen = 1011,
    kIdTopUp = 1022,
    kIdReload = 1023,
    kIdService = 1024,
    kIdTools = 1025,
    kMenuClearCache = 32790,
    kMenuClearCookies = 32791,
  };

  // sound: the output the mute and volume buttons act on; it and the
  // delegate outlive the toolbar.
  CToolbarDialog(std::string topUpUrl, std::string serviceUrl, CSoundOutput& sound, IToolbarDelegate& delegate);
  ~CToolbarDialog() override;

  int GetBackgroundImageId() const override { return 152; }
  void OnSize(int width, int height) override;
  // Brings the buttons that mirror state kept elsewhere (full screen,
  // mute) up to date: its game was shown, or full screen changed.
  void RefreshButtonStates();

  // Places the left group from 20 pixels in and the right group ending 20
  // pixels before the right edge.
  void LayoutButtons();

  // The tools menu while it is up (for its owner and for tests); null
  // otherwise.
  GtkWidget* ToolsMenu() const { return m_toolsMenu.get(); }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void UpdateMuteButton();
  void UpdateFullScreenButton();
  void UnmuteFirst();
  CSoundOutput::CDone SoundReport();
  void ShowToolsMenu();
  static void OnMenuItemActivated(GtkMenuItem* item, gpointer self);

  const std::string m_topUpUrl;
  const std::string m_serviceUrl;
  CSoundOutput& m_sound;  // Not owned.
  IToolbarDelegate& m_delegate;
  CSoundOutput::CWatch m_muteWatch;
  std::vector<CMagicButton*> m_leftButtons;   // The base owns them.
  std::vector<CMagicButton*> m_rightButtons;  // 1025, 1024, 1023, 1022; the base owns them.
  CGObjectRef<GtkWidget> m_toolsMenu;
  // Tells a sound command's report, which may come after the toolbar went,
  // whether the toolbar is still there.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
