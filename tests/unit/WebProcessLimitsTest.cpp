#include <gtest/gtest.h>

#include <cstdint>

#include "WebProcessLimits.h"

namespace {

constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

TEST(WebProcessLimitsTest, APageProcessMayTakeAQuarterOfTheMachineBetweenOneAndFourGiB) {
  struct {
    std::uint64_t physical;
    unsigned limitMb;
  } const cases[] = {
      {0, 1024}, {2 * kGiB, 1024}, {4 * kGiB, 1024}, {6 * kGiB, 1536}, {8 * kGiB, 2048},
      {16 * kGiB, 4096}, {24 * kGiB, 4096}, {256 * kGiB, 4096},
  };
  for (const auto& c : cases) EXPECT_EQ(WebProcessLimits::MemoryLimitMb(c.physical), c.limitMb) << c.physical;
}

}  // namespace
