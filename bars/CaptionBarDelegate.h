#pragma once

#include <cstdint>

#include "FrameHitTest.h"
#include "Rect.h"

// What the caption bar asks of the window it stands on. The bar shows the
// window's state (SetRestoreLook) but keeps none of it: every change goes
// through here.
class ICaptionBarDelegate {
 public:
  // The close button: the program ends.
  virtual void OnCloseClicked() = 0;
  // The system menu's "刷新": every page loads again.
  virtual void OnRefreshChosen() = 0;
  // The system menu's "关于".
  virtual void OnAboutChosen() = 0;
  // The minimise button.
  virtual void OnMinimiseClicked() = 0;
  // The maximise/restore button, or a double press on the bar: restored
  // when maximised, maximised otherwise.
  virtual void OnMaximiseToggled() = 0;

  // The window frame's hit code at a screen point ...
  virtual FrameHitTest::HitCode HitTestFrame(CPoint screen) = 0;
  // ... and a drag of the pointer that moves or sizes the window by it,
  // for the press of that button at that time.
  virtual void BeginFrameDrag(FrameHitTest::HitCode hitCode, CPoint screen, int button, uint32_t time) = 0;

 protected:
  ~ICaptionBarDelegate() = default;
};
