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

void CaptionBarWithFiveTabs(benchmark::State& state) {
  CCaptionBar bar("www.orvane.example");
  bar.Create(DialogTemplates::Get(DialogTemplates::kCaptionBar), nullptr);
  bar.OnSize(1024, 60);
  bar.AddTab("", false);
  bar.SetTabText("", "Orvane 游戏大厅");
  for (int i = 1; i <= 4; ++i) {
    const std::string key = "http://game.example/" + std::to_string(i);
    bar.AddTab(key, true);
    bar.SetTabText(key, "游戏 " + std::to_string(i));
  }
  PaintRepeatedly(state, bar);
}
BENCHMARK(CaptionBarWithFiveTabs)->Unit(benchmark::kMicrosecond);

void ToolbarAt1024(benchmark::State& state) {
  CSoundOutput sound;
  CToolbarDialog toolbar("http://pay.example/", "http://help.example/", sound);
  toolbar.Create(DialogTemplates::Get(DialogTemplates::kToolbar), nullptr);
  toolbar.OnSize(1024, 30);
  PaintRepeatedly(state, toolbar);
}
BENCHMARK(ToolbarAt1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
