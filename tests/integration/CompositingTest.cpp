// Whether pages are drawn composited: what the variable forces reaches the
// engine's settings of every page, and a machine without a GPU (this one)
// is told apart by what its OpenGL draws with.

#include <gtest/gtest.h>

#include "ChildArea.h"
#include "CompositingPolicy.h"
#include "GraphicsProbe.h"
#include "MainLoop.h"
#include "PageFixture.h"

namespace {

TEST(GraphicsProbeTest, OpenGLHereDrawsInSoftware) {
  if (GraphicsProbe::HasGpuDevice()) GTEST_SKIP() << "this machine has a GPU device";
  const std::optional<std::string> renderer = GraphicsProbe::GlRenderer();
  // Mesa's software rasteriser answers where no GPU is there.
  ASSERT_TRUE(renderer) << "no OpenGL context could be made";
  EXPECT_TRUE(GraphicsProbe::IsSoftwareRenderer(*renderer)) << *renderer;
}

struct CompositingCase {
  const char* variable;
  WebKitHardwareAccelerationPolicy policy;
};

void PrintTo(const CompositingCase& c, std::ostream* out) { *out << c.variable; }

class CompositingTest : public CPageFixture, public testing::WithParamInterface<CompositingCase> {
 protected:
  void SetUp() override {
    g_setenv(CCompositingPolicy::kVariable, GetParam().variable, TRUE);
    CPageFixture::SetUp();
  }
  void TearDown() override {
    CPageFixture::TearDown();
    g_unsetenv(CCompositingPolicy::kVariable);
  }
};

TEST_P(CompositingTest, EveryPageDrawsAsChosen) {
  if (std::string(GetParam().variable) == "auto" && GraphicsProbe::HasGpuDevice()) {
    GTEST_SKIP() << "this machine has a GPU device";
  }
  m_server.AddPage("/page", "<title>Page</title>");
  CBrowserDialogBase& first = AddPage();
  CBrowserDialogBase& second = AddPage();
  gtk_widget_show(m_window.get());
  for (CBrowserDialogBase* page : {&first, &second}) {
    page->Navigate(m_server.Url("/page"));
    ASSERT_TRUE(WaitFor(*page, "title:Page"));
    EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(page->GetWebView())),
              GetParam().policy);
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, CompositingTest,
                         testing::Values(CompositingCase{"off", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER},
                                         CompositingCase{"on", WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS},
                                         // No GPU device: OpenGL could only draw in software.
                                         CompositingCase{"auto", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER}),
                         [](const testing::TestParamInfo<CompositingCase>& info) {
                           return std::string(info.param.variable);
                         });

}  // namespace
