#pragma once

#include <string>
#include <vector>

#include "MainWindowCommands.h"
#include "OwnerDrawDialog.h"

// The 36-pixel bar at the foot of the main window: "官网" (the official
// website, in the default browser) and "隐藏游戏(ALT+Q)" (hide the main
// window) at its right end, a dark blue top line and a size grip.
class CBottomBar : public COwnerDrawDialog {
 public:
  static constexpr int kIdOfficialSite = 2005;
  static constexpr int kIdHide = 2006;

  explicit CBottomBar(std::string officialSite);

  int GetBackgroundImageId() const override { return 152; }
  void OnSize(int width, int height) override;
  // Puts the buttons edge to edge from the right edge, 16 pixels in.
  void LayoutButtons();

  // Non-owning; set by the main window right after creation.
  IMainWindowCommands* m_pMainDlg = nullptr;

 protected:
  bool OnInitDialog() override;
  void OnEraseBkgnd(cairo_t* cr) override;
  void OnCommand(int id) override;

 private:
  const std::string m_officialSite;
  std::vector<CMagicButton*> m_ownButtons;  // 2006 then 2005; the base owns them.
};
