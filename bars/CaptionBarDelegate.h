#pragma once

#include <cstdint>

#include "Rect.h"

// What the caption bar asks of the window it stands on.
class ICaptionBarDelegate {
 public:
  // The close button: the program ends.
  virtual void OnCloseClicked() = 0;
  // The system menu's "刷新": every page loads again.
  virtual void OnRefreshChosen() = 0;
  // The system menu's "关于".
  virtual void OnAboutChosen() = 0;

  // The window frame's hit code at a screen point (a FrameHitTest code) ...
  virtual int HitTestFrame(CPoint screen) = 0;
  // ... and a drag of the pointer that moves or sizes the window by it,
  // for the press of that button at that time.
  virtual void BeginFrameDrag(int hitCode, CPoint screen, int button, uint32_t time) = 0;

 protected:
  ~ICaptionBarDelegate() = default;
};
