// Micro-benchmarks of the chrome's painting: one full repaint of the caption
// bar with five tabs, and of a toolbar 1024 pixels wide, into an off-screen
// surface.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "CaptionBar.h"
#include "ToolbarDialog.h"

namespace {

// Times full repaints of a laid-out bar into an off-screen surface.
void PaintRepeatedly(benchmark::State& state, COwnerDrawDialog& bar) {
  const CRect client = bar.ClientRect();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, client.width, client.height);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    bar.Paint(cr);
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// The home tab and four games, the last one current; clicks go nowhere.
class CFiveTabs : public ICaptionBarDelegate, public ITabStripController, public IToolbarDelegate {
 public:
  std::vector<CTab> Tabs() const override {
    std::vector<CTab> tabs{{"", false, "Orvane 游戏大厅"}};
    for (int i = 1; i <= 4; ++i) tabs.push_back(CTab{"k" + std::to_string(i), true, "游戏 " + std::to_string(i)});
    return tabs;
  }
  int CurrentTab() const override { return 4; }
  void OnTabClicked(const std::string&) override {}
  void OnTabCloseClicked(const std::string&) override {}
  void OnCloseClicked() override {}
  void OnRefreshChosen() override {}
  void OnAboutChosen() override {}
  void OnMinimiseClicked() override {}
  void OnMaximiseToggled() override {}
  FrameHitTest::HitCode HitTestFrame(CPoint) override { return FrameHitTest::kNowhere; }
  void BeginFrameDrag(FrameHitTest::HitCode, CPoint, int, uint32_t) override {}
  void ToggleFullScreen() override {}
  bool IsFullScreen() const override { return false; }
  void ReloadCurrentPage() override {}
  void ClearCache() override {}
  void ClearCookies() override {}
  void OpenUrlIfLoggedIn(const std::string&) override {}
};

void CaptionBarWithFiveTabs(benchmark::State& state) {
  CFiveTabs tabs;
  CCaptionBar bar("www.orvane.example", tabs, tabs);
  bar.Create(DialogTemplates::Get(DialogTemplates::kCaptionBar), nullptr);
  bar.OnSize(1024, 60);
  PaintRepeatedly(state, bar);
}
BENCHMARK(CaptionBarWithFiveTabs)->Unit(benchmark::kMicrosecond);

void ToolbarAt1024(benchmark::State& state) {
  CSoundOutput sound;
  CFiveTabs window;
  CToolbarDialog toolbar("http://pay.example/", "http://help.example/", sound, window);
  toolbar.Create(DialogTemplates::Get(DialogTemplates::kToolbar), nullptr);
  toolbar.OnSize(1024, 30);
  PaintRepeatedly(state, toolbar);
}
BENCHMARK(ToolbarAt1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
