/*
 * Drives a fresh dialog gate with made-up times, so no test waits on a real clock. Each answered
 * box is reported with the moment of the answer and whether the stop was ticked; the gate is then
 * asked whether the next box should offer the stop, and whether a stop is in force.
 */
#include "ScriptDialogGate.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Clock = CScriptDialogGate::Clock;
using std::chrono::milliseconds;

struct GateCase {
  const char* name;
  milliseconds sinceLastAnswer;
  bool offersStop;
  friend void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }
};

class ScriptDialogGateTest : public testing::TestWithParam<GateCase> {};

// Only a box that follows the last answer closely offers the stop.
TEST_P(ScriptDialogGateTest, ABoxSoonAfterTheLastAnswerOffersTheStop) {
  CScriptDialogGate gate;
  const Clock::time_point start{};
  EXPECT_FALSE(gate.OffersStop(start)) << "a page's first box";
  gate.Answered(start, false);
  // The window includes its end: 3000 ms after the answer still offers the stop, 3001 ms does not.
  EXPECT_EQ(gate.OffersStop(start + GetParam().sinceLastAnswer), GetParam().offersStop);
  EXPECT_FALSE(gate.Stopped());
}

INSTANTIATE_TEST_SUITE_P(Times, ScriptDialogGateTest,
                         testing::Values(GateCase{"AtOnce", milliseconds(0), true},
                                         GateCase{"AtTheWindowsEnd", milliseconds(3000), true},
                                         GateCase{"JustAfter", milliseconds(3001), false},
                                         GateCase{"MuchLater", milliseconds(60000), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptDialogGateStopTest, AStopHoldsOverLaterAnswersUntilTheNextDocument) {
  CScriptDialogGate gate;
  const Clock::time_point start{};
  gate.Answered(start, false);
  gate.Answered(start + milliseconds(100), true);
  EXPECT_TRUE(gate.Stopped());
  gate.Answered(start + milliseconds(200), false);
  EXPECT_TRUE(gate.Stopped()) << "an answer without the tick does not lift it";
  // Has to clear the remembered answer as well as the stop: the box at 300 ms would otherwise fall
  // within the window of the answer at 200 ms.
  gate.NewDocument();
  EXPECT_FALSE(gate.Stopped());
  EXPECT_FALSE(gate.OffersStop(start + milliseconds(300))) << "the new document's first box";
}

}  // namespace
