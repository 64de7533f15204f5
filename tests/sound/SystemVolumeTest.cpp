// The volume arithmetic of both back ends: steps, bounds and the level
// after unmuting.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "SystemVolume.h"

namespace {

// One row for the mixer's integer scale: step is whichever function is under test, called once
// with from. StepUp, StepDown and AfterUnmute share this signature, so one test body serves them
// all.
struct MixerCase {
  const char* name;
  uint32_t (*step)(uint32_t);
  uint32_t from;
  uint32_t to;
  friend void PrintTo(const MixerCase& c, std::ostream* os) { *os << c.name; }
};

class MixerArithmeticTest : public testing::TestWithParam<MixerCase> {};

TEST_P(MixerArithmeticTest, StaysWithinItsBounds) { EXPECT_EQ(GetParam().step(GetParam().from), GetParam().to); }

using namespace SystemVolume::Mixer;
// A step is 655: 1000 becomes 1655, and 65000 would pass the top and stops at 65535. Downwards the
// floor is 1, not 0: 656 lands on it exactly, and 600 is held there. Unmuting lifts anything below
// 6553, a tenth of the scale, to 6553.
INSTANTIATE_TEST_SUITE_P(
    Steps, MixerArithmeticTest,
    testing::Values(MixerCase{"UpTo65535", StepUp, 65000, 65535}, MixerCase{"UpStaysAtTop", StepUp, 65535, 65535},
                    MixerCase{"UpJustBelow", StepUp, 64879, 65534}, MixerCase{"UpOneStep", StepUp, 1000, 1655},
                    MixerCase{"Down600", StepDown, 600, 1}, MixerCase{"Down700", StepDown, 700, 45},
                    MixerCase{"Down657", StepDown, 657, 2}, MixerCase{"Down656", StepDown, 656, 1},
                    MixerCase{"DownStaysAtOne", StepDown, 1, 1},
                    MixerCase{"UnmuteRaises1000", AfterUnmute, 1000, 6553},
                    MixerCase{"UnmuteKeeps6553", AfterUnmute, 6553, 6553},
                    MixerCase{"UnmuteKeepsLoud", AfterUnmute, 40000, 40000}),
    [](const auto& info) { return std::string(info.param.name); });

// The same kind of row for levels as doubles, where 1.0 is the normal volume.
struct EndpointCase {
  const char* name;
  double (*change)(double);
  double from;
  double to;
  friend void PrintTo(const EndpointCase& c, std::ostream* os) { *os << c.name; }
};

class EndpointArithmeticTest : public testing::TestWithParam<EndpointCase> {};

// Compares within a few units in the last place, because 0.5 + 0.05 need not equal 0.55 bit for
// bit.
TEST_P(EndpointArithmeticTest, StaysWithinItsBounds) {
  EXPECT_DOUBLE_EQ(GetParam().change(GetParam().from), GetParam().to);
}

// Steps of 5 %.
double Up(double level) { return SystemVolume::Endpoint::StepUp(level, 0.05); }
// Fixes the step, so that the function fits the one-argument pointer in EndpointCase.
double Down(double level) { return SystemVolume::Endpoint::StepDown(level, 0.05); }
double Unmuted(double level) { return SystemVolume::Endpoint::AfterUnmute(level); }

// The cap at 1.0 holds only for levels that start below it: 0.98 stops there, while 1.2 stays 1.2.
// The unmuted level is written 0.4f because a float widened to double differs from 0.4 by more
// than the comparison allows.
INSTANTIATE_TEST_SUITE_P(
    Levels, EndpointArithmeticTest,
    testing::Values(EndpointCase{"UpOneStep", Up, 0.5, 0.55}, EndpointCase{"UpToTheNormalVolume", Up, 0.98, 1.0},
                    EndpointCase{"UpStaysAtTheNormalVolume", Up, 1.0, 1.0},
                    EndpointCase{"UpLeavesALouderLevel", Up, 1.2, 1.2}, EndpointCase{"DownOneStep", Down, 0.5, 0.45},
                    EndpointCase{"DownToSilence", Down, 0.02, 0.0}, EndpointCase{"DownStaysSilent", Down, 0.0, 0.0},
                    EndpointCase{"DownFromALouderLevel", Down, 1.2, 1.15},
                    EndpointCase{"UnmuteRaisesSilence", Unmuted, 0.0, 0.4f},
                    EndpointCase{"UnmuteRaisesJustBelowTheThreshold", Unmuted, 0.0999, 0.4f},
                    EndpointCase{"UnmuteKeepsTheThreshold", Unmuted, 0.1, 0.1},
                    EndpointCase{"UnmuteKeepsLoud", Unmuted, 0.7, 0.7}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
