#include <gtest/gtest.h>

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "TempDir.h"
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

// A bubblewrap of the test's own, first on the path: it writes down each
// run and answers as told.
class SandboxTrialTest : public testing::Test {
 protected:
  void SetUp() override {
    m_oldPath = g_getenv("PATH");
    g_setenv("PATH", (m_dir.Path() + ":" + m_oldPath).c_str(), TRUE);
    WriteBwrap(0);
  }
  void TearDown() override { g_setenv("PATH", m_oldPath.c_str(), TRUE); }

  void WriteBwrap(int status) {
    const std::string path = m_dir / "bwrap";
    std::ofstream(path) << "#!/bin/sh\necho run >> '" << (m_dir / "runs") << "'\nexit " << status << "\n"
                        << std::string(status, '#') << "\n";
    g_chmod(path.c_str(), 0755);
  }
  int Runs() const {
    std::ifstream log(m_dir / "runs");
    int runs = 0;
    for (std::string line; std::getline(log, line);) ++runs;
    return runs;
  }

  CTempDir m_dir;
  std::string m_oldPath;
  const std::string m_answer = m_dir / "cache/orvane/sandbox-trial";
};

TEST_F(SandboxTrialTest, TheTrialsAnswerIsKeptForTheSameBinaryAndTheNextStartSkipsIt) {
  EXPECT_TRUE(WebProcessLimits::SandboxWorks(m_answer));
  EXPECT_EQ(Runs(), 1);
  EXPECT_TRUE(WebProcessLimits::SandboxWorks(m_answer)) << "a second start";
  EXPECT_EQ(Runs(), 1) << "the trial ran again";

  // Another binary in its place (an update that breaks it) is tried anew,
  // and its failure is kept as well.
  WriteBwrap(1);
  EXPECT_FALSE(WebProcessLimits::SandboxWorks(m_answer));
  EXPECT_EQ(Runs(), 2);
  EXPECT_FALSE(WebProcessLimits::SandboxWorks(m_answer));
  EXPECT_EQ(Runs(), 2);
}

TEST_F(SandboxTrialTest, AnAnswerThatCannotBeReadOrKeptMeansATrial) {
  // Garbled, as after a crash in the middle of a write.
  g_mkdir_with_parents((m_dir / "cache/orvane").c_str(), 0700);
  std::ofstream(m_answer) << "works\n";
  EXPECT_TRUE(WebProcessLimits::SandboxWorks(m_answer));
  EXPECT_EQ(Runs(), 1);
  // Nowhere to keep it: each start tries, and still answers.
  const std::string unwritable = m_dir / "bwrap/sandbox-trial";
  EXPECT_TRUE(WebProcessLimits::SandboxWorks(unwritable));
  EXPECT_TRUE(WebProcessLimits::SandboxWorks(unwritable));
  EXPECT_EQ(Runs(), 3);
}

}  // namespace
