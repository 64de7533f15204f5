/*
 * Checks two inputs to the choice of compositing: whether a renderer's name means software
 * drawing, and what a variable's value forces. Both functions take plain strings, so no graphics
 * hardware is needed.
 */
#include <gtest/gtest.h>

#include "CompositingPolicy.h"
#include "GraphicsProbe.h"

namespace {

TEST(CompositingChoiceTest, SoftwareRasterisersAreToldFromGpus) {
  // The AMD name contains "LLVM" although it is a GPU, so that word alone must not decide.
  struct {
    const char* renderer;
    bool software;
  } const cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"SWR (LLVM 6.0.0, 256 bits)", true},
      {"Software Rasterizer", true},
      {"Google SwiftShader Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
      // "SWR" only as OpenSWR's own name, not inside another word.
      {"Mali-G52 MC2 SWRAP", false},
  };
  for (const auto& c : cases) EXPECT_EQ(GraphicsProbe::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

TEST(CompositingChoiceTest, TheVariableForcesOnOrOffAndNothingElse) {
  using Forced = CCompositingPolicy::Forced;
  // Letter case is ignored, but "1" and "yes" force nothing, just like an unset variable.
  struct {
    const char* value;
    Forced forced;
  } const cases[] = {
      {nullptr, Forced::No}, {"", Forced::No},     {"auto", Forced::No}, {"on", Forced::On},
      {"ON", Forced::On},    {"off", Forced::Off}, {"Off", Forced::Off}, {"1", Forced::No},
      {"yes", Forced::No},
  };
  for (const auto& c : cases) {
    // A null pointer must not be streamed as text, so the unset case gets a label.
    EXPECT_EQ(CCompositingPolicy::ForcedBy(c.value), c.forced) << (c.value ? c.value : "(unset)");
  }
}

}  // namespace
