// The system volume against a real PulseAudio server with a null sink (the
// test session's), read back with pactl; and through ALSA's pulse plugin on
// the 0-65535 scale.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <regex>
#include <string>

#include "SystemVolume.h"
#include "TempDir.h"

namespace {

using SystemVolume::Backend;

std::string Pactl(const std::string& args) {
  std::string out;
  FILE* pipe = popen(("pactl " + args + " 2>&1").c_str(), "r");
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pipe) pclose(pipe);
  return out;
}

bool SinkMuted() { return Pactl("get-sink-mute @DEFAULT_SINK@").find("yes") != std::string::npos; }

// The loudest channel's raw volume.
unsigned SinkRaw() {
  const std::string out = Pactl("get-sink-volume @DEFAULT_SINK@");
  unsigned loudest = 0;
  const std::regex raw("(\\d+) /\\s+\\d+%");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), raw); it != std::sregex_iterator(); ++it) {
    loudest = std::max(loudest, static_cast<unsigned>(std::stoul((*it)[1])));
  }
  return loudest;
}

double SinkLevel() { return SinkRaw() / 65536.0; }

void SetSink(bool muted, double level) {
  Pactl(std::string("set-sink-mute @DEFAULT_SINK@ ") + (muted ? "1" : "0"));
  Pactl("set-sink-volume @DEFAULT_SINK@ " + std::to_string(static_cast<unsigned>(std::lround(level * 65536))));
}

class PulseVolumeTest : public testing::Test {
 protected:
  void SetUp() override {
    if (Pactl("info").find("Default Sink") == std::string::npos) GTEST_SKIP() << "no PulseAudio server";
  }
};

TEST_F(PulseVolumeTest, MuteTogglesAndIsReportedAndNeverChangesTheLevel) {
  SetSink(false, 0.5);
  EXPECT_EQ(SystemVolume::IsSystemMuted(), 0);
  SystemVolume::ToggleSystemMute();
  EXPECT_TRUE(SinkMuted());
  EXPECT_EQ(SystemVolume::IsSystemMuted(), 1);
  EXPECT_NEAR(SinkLevel(), 0.5, 0.001);
  SystemVolume::ToggleSystemMute();
  EXPECT_FALSE(SinkMuted());
  EXPECT_EQ(SystemVolume::IsSystemMuted(), 0);
  EXPECT_NEAR(SinkLevel(), 0.5, 0.001);
}

TEST_F(PulseVolumeTest, UnmutingRaisesAPracticallySilentLevel) {
  SetSink(true, 0.05);
  SystemVolume::ToggleSystemMute();
  EXPECT_FALSE(SinkMuted());
  EXPECT_NEAR(SinkLevel(), 0.4, 0.001);

  SetSink(true, 0.1);
  SystemVolume::ToggleSystemMute();
  EXPECT_NEAR(SinkLevel(), 0.1, 0.001);
}

TEST_F(PulseVolumeTest, StepsStayWithinZeroAndFull) {
  const double step = SystemVolume::Endpoint::Step();
  SetSink(false, 0.5);
  SystemVolume::SystemVolumeUp();
  EXPECT_NEAR(SinkLevel(), 0.5 + step, 0.001);
  SystemVolume::SystemVolumeDown();
  SystemVolume::SystemVolumeDown();
  EXPECT_NEAR(SinkLevel(), 0.5 - step, 0.001);
  SetSink(false, 0.98);
  SystemVolume::SystemVolumeUp();
  EXPECT_NEAR(SinkLevel(), 1.0, 0.001);
  SetSink(false, 0.02);
  SystemVolume::SystemVolumeDown();
  EXPECT_EQ(SinkRaw(), 0u);
  // A step leaves the mute flag alone.
  SetSink(true, 0.5);
  SystemVolume::SystemVolumeUp();
  EXPECT_TRUE(SinkMuted());
}

TEST_F(PulseVolumeTest, StepsKeepTheBalanceOfTheChannels) {
  SetSink(false, 0.5);
  Pactl("set-sink-volume @DEFAULT_SINK@ 32768 16384");
  SystemVolume::SystemVolumeDown();
  const std::string out = Pactl("get-sink-volume @DEFAULT_SINK@");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("(\\d+) /.*?(\\d+) /")));
  const double left = std::stod(m[1]), right = std::stod(m[2]);
  EXPECT_NEAR(right / left, 0.5, 0.01);
}

// Through ALSA's default device, which the pulse plugin leads to the same
// sink: the mixer scale of 0 to 65535.
TEST_F(PulseVolumeTest, TheAlsaBackEndWorksOnTheMixerScale) {
  SetSink(true, 1000 / 65535.0);
  EXPECT_EQ(SystemVolume::IsSystemMuted(Backend::Alsa), 1);
  SystemVolume::ToggleSystemMute(Backend::Alsa);
  EXPECT_FALSE(SinkMuted());
  EXPECT_NEAR(SinkLevel(), 6553 / 65535.0, 0.002);
  SystemVolume::ToggleSystemMute(Backend::Alsa);
  EXPECT_TRUE(SinkMuted());
  EXPECT_NEAR(SinkLevel(), 6553 / 65535.0, 0.002);

  SetSink(false, 65000 / 65535.0);
  SystemVolume::SystemVolumeUp(Backend::Alsa);
  EXPECT_NEAR(SinkLevel(), 1.0, 0.002);
  SetSink(false, 600 / 65535.0);
  SystemVolume::SystemVolumeDown(Backend::Alsa);
  EXPECT_LE(SinkRaw(), 2u);
  SetSink(false, 700 / 65535.0);
  SystemVolume::SystemVolumeDown(Backend::Alsa);
  EXPECT_NEAR(SinkLevel(), 45 / 65535.0, 0.0002);
}

// Runs the four operations in a child process with PULSE_SERVER pointing
// at address; the child's exit status tells IsSystemMuted's answer.
int InAChild(const std::string& address) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("PULSE_SERVER", address.c_str(), 1);
    SystemVolume::ToggleSystemMute();
    SystemVolume::SystemVolumeUp();
    SystemVolume::SystemVolumeDown();
    _exit(SystemVolume::IsSystemMuted() == 0 ? 0 : 1);
  }
  // A generous limit that only a hang reaches.
  for (int i = 0; i < 300; ++i) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(100 * 1000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -2;
}

TEST(SystemVolumeWithoutServerTest, NothingHappensAndNothingHangs) {
  CTempDir dir;
  EXPECT_EQ(InAChild("unix:" + (dir / "no-server")), 0);

  // A server that takes the connection and then never answers.
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = dir / "hung";
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 8), 0);
  EXPECT_EQ(InAChild("unix:" + path), 0);
  close(listener);
}

}  // namespace
