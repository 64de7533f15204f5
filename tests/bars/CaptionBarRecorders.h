#pragma once

// Stand-ins for what the caption bar talks to, which write down what the bar
// asked of them: the open pages' model and the main window, and the main
// window's placement.

#include <string>
#include <vector>

#include "CaptionBar.h"
#include "FrameHitTest.h"

class CRecordingStrip : public ITabStripController, public ICaptionBarDelegate {
 public:
  std::vector<CTab> tabs{{2000, 0, ""}};
  int current = 0;
  std::vector<std::string> reports;

  std::vector<CTab> Tabs() const override { return tabs; }
  int CurrentTab() const override { return current; }
  void OnTabClicked(int index) override { reports.push_back("tab " + std::to_string(index)); }
  void OnTabCloseClicked(int index) override { reports.push_back("close " + std::to_string(index)); }
  void OnCloseClicked() override { reports.push_back("close window"); }
  void OnRefreshChosen() override { reports.push_back("refresh"); }
  void OnAboutChosen() override { reports.push_back("about"); }
  int HitTestFrame(CPoint) override { return FrameHitTest::kCaption; }
  void BeginFrameDrag(int, CPoint, int, uint32_t) override { reports.push_back("drag"); }
};

class CRecordingPlacement : public IMainWindowPlacement {
 public:
  CRect rect{100, 50, 1028, 898};
  bool minimised = false;
  int moves = 0;
  CRect GetRect() const override { return rect; }
  void SetRect(const CRect& r) override {
    rect = r;
    ++moves;
  }
  bool IsMinimised() const override { return minimised; }
  void Minimise() override { minimised = true; }
  void Unminimise() override { minimised = false; }
  CRect WorkArea() const override { return CRect{0, 0, 1366, 740}; }
};
