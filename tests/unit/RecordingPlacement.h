#pragma once

#include "MainWindowPlacement.h"

// A main window placement that only writes down what it was asked.
class CRecordingPlacement : public IMainWindowPlacement {
 public:
  CRect rect{100, 50, 1028, 898};
  bool minimised = false;
  bool visible = true;
  bool fullScreen = false;  // The desktop's own.
  int moves = 0;
  CRect shownAt;  // Where the last Show put the window.

  CRect GetRect() const override { return rect; }
  void SetRect(const CRect& r) override {
    rect = r;
    ++moves;
  }
  bool IsMinimised() const override { return minimised; }
  void Minimise() override { minimised = true; }
  void Unminimise() override { minimised = false; }
  CRect WorkArea() const override { return CRect{0, 0, 1366, 740}; }
  bool IsVisible() const override { return visible; }
  void Hide() override { visible = false; }
  void SetFullScreen(bool on) override { fullScreen = on; }
  void Show(const CRect& at) override {
    visible = true;
    shownAt = at;
    if (at.width > 0) rect = at;
  }
};
