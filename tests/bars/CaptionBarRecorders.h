#pragma once

// Stand-ins for what the caption bar talks to, which write down what the bar
// asked of them: the open pages' model and the main window.

#include <string>
#include <vector>

#include "CaptionBar.h"
#include "FrameHitTest.h"

class CRecordingStrip : public ITabStripController, public ICaptionBarDelegate {
 public:
  std::vector<CTab> tabs{{"", false, ""}};
  int current = 0;
  std::vector<std::string> reports;

  std::vector<CTab> Tabs() const override { return tabs; }
  int CurrentTab() const override { return current; }
  void OnTabClicked(const std::string& key) override { reports.push_back("tab " + key); }
  void OnTabCloseClicked(const std::string& key) override { reports.push_back("close " + key); }
  void OnCloseClicked() override { reports.push_back("close window"); }
  void OnRefreshChosen() override { reports.push_back("refresh"); }
  void OnAboutChosen() override { reports.push_back("about"); }
  void OnMinimiseClicked() override { reports.push_back("minimise"); }
  void OnMaximiseToggled() override { reports.push_back("maximise or restore"); }
  FrameHitTest::HitCode HitTestFrame(CPoint) override { return FrameHitTest::kCaption; }
  void BeginFrameDrag(FrameHitTest::HitCode, CPoint, int, uint32_t) override { reports.push_back("drag"); }
};
