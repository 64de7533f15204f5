#include <gtest/gtest.h>

#include <ostream>

#include "CacheCleaner.h"
#include "SoundOutput.h"
#include "ToolbarDialog.h"

namespace {

struct FreedCase {
  uint64_t bytes;
  const char* message;
  friend void PrintTo(const FreedCase& c, std::ostream* os) { *os << c.bytes; }
};

class FormatFreedSizeTest : public testing::TestWithParam<FreedCase> {};

TEST_P(FormatFreedSizeTest, Reports) { EXPECT_EQ(CacheCleaner::FormatFreedSize(GetParam().bytes), GetParam().message); }

constexpr uint64_t kKiB = 1024, kMiB = 1024 * kKiB, kGiB = 1024 * kMiB;

INSTANTIATE_TEST_SUITE_P(Sizes, FormatFreedSizeTest,
                         testing::Values(FreedCase{0, "清除缓存完成！"}, FreedCase{512, "清除了512字节缓存"},
                                         FreedCase{1024, "清除了1024字节缓存"}, FreedCase{1025, "清除了1K缓存"},
                                         FreedCase{kMiB, "清除了1024K缓存"}, FreedCase{1536 * kKiB, "清除了1.50M缓存"},
                                         // 1.98 MiB, and a hair below: truncated, not rounded.
                                         FreedCase{kMiB * 198 / 100 + 1, "清除了1.98M缓存"},
                                         FreedCase{2 * kMiB - 1, "清除了1.99M缓存"},
                                         FreedCase{kGiB, "清除了1024.00M缓存"}, FreedCase{kGiB + 5 * kMiB, "清除了1.00G缓存"},
                                         FreedCase{kGiB + 512 * kMiB, "清除了1.50G缓存"},
                                         FreedCase{3 * kGiB, "清除了3.00G缓存"},
                                         FreedCase{5000 * kGiB + kGiB / 10 + 1, "清除了5000.10G缓存"}));

struct ToolbarWidth {
  int width;
  friend void PrintTo(const ToolbarWidth& c, std::ostream* os) { *os << c.width; }
};

class ToolbarLayoutTest : public testing::TestWithParam<ToolbarWidth> {};

TEST_P(ToolbarLayoutTest, LeftGroupFrom20RightGroupEnding20In) {
  const int w = GetParam().width;
  CSoundOutput sound;
  CToolbarDialog toolbar("http://pay.example/", "http://help.example/", sound);
  toolbar.Create(DialogTemplates::Get(DialogTemplates::kToolbar), nullptr);
  toolbar.OnSize(w, 30);
  const int left[] = {1006, 1008, 1009, 1010, 1011};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(toolbar.FindButton(left[i])->m_rect, (CRect{20 + 90 * i, 2, 90, 26})) << left[i];
  const int right[] = {1025, 1024, 1023, 1022};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(toolbar.FindButton(right[i])->m_rect, (CRect{w - 80 - 60 * i, 2, 60, 26})) << right[i];
  }
  EXPECT_EQ(toolbar.FindButton(1006)->m_strText, "清理缓存");
  EXPECT_EQ(toolbar.FindButton(1011)->m_strText, "全屏");
  EXPECT_EQ(toolbar.FindButton(1006)->TextColorFor(Hover), Rgb(0x3C, 0x3C, 0x3C));
  EXPECT_EQ(toolbar.FindButton(1022)->TextColorFor(Normal), Rgb(0, 0, 0));
  // The toggles' Checked pictures.
  EXPECT_EQ(toolbar.FindButton(1008)->m_iconImages.m_width, 18u);
  EXPECT_NE(toolbar.FindButton(1011)->m_iconImages.Find(Checked), toolbar.FindButton(1011)->m_iconImages.Find(Normal));
}

// 730 is where the groups would meet; narrower strips overlap, as on the
// original.
INSTANTIATE_TEST_SUITE_P(Widths, ToolbarLayoutTest,
                         testing::Values(ToolbarWidth{1024}, ToolbarWidth{1362}, ToolbarWidth{730}, ToolbarWidth{500}));

}  // namespace
