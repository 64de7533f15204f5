#pragma once

#include <functional>
#include <string>
#include <vector>

#include "OwnerDrawDialog.h"

// The 36-pixel bar at the foot of the main window: "官网" (the official
// website, in the default browser) and "隐藏游戏(ALT+Q)" (hide the main
// window) at its right end, a dark blue top line and a size grip.
class CBottomBar : public COwnerDrawDialog {
 public:
  static constexpr int kIdOfficialSite = 2005;
  static constexpr int kIdHide = 2006;

  // onHide runs when "隐藏游戏(ALT+Q)" is clicked.
  CBottomBar(std::string officialSite, std::function<void()> onHide);

  int GetBackgroundImageId() const override { return 152; }
  void OnSize(int width, int height) override;
  // Puts the buttons edge to edge from the right edge, 16 pixels in.
  void LayoutButtons();

 protected:
  bool OnInitDialog() override;
  void OnEraseBkgnd(cairo_t* cr) override;
  void OnCommand(int id) override;

 private:
  const std::string m_officialSite;
  const std::function<void()> m_onHide;
  std::vector<CMagicButton*> m_ownButtons;  // 2006 then 2005; the base owns them.
};
