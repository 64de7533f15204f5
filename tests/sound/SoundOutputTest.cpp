// The sound output against real PulseAudio servers: the test session's, with
// its null sink, and servers of the test's own where one has to go away.
// What the class does is read back with pactl.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "MainLoop.h"
#include "RunningProgram.h"
#include "SoundOutput.h"
#include "SystemVolume.h"
#include "TempDir.h"

namespace {

using Backend = CSoundOutput::Backend;

// pactl against the session's server, or against server.
std::string Pactl(std::vector<std::string> args, const std::string& server = "") {
  if (!server.empty()) args.insert(args.begin(), {"-s", server});
  args.insert(args.begin(), "pactl");
  return RunCommand(args).out;
}

bool SinkMuted(const std::string& sink = "@DEFAULT_SINK@", const std::string& server = "") {
  return Pactl({"get-sink-mute", sink}, server).find("yes") != std::string::npos;
}

// The raw volume of each channel.
std::vector<unsigned> SinkChannels() {
  const std::string out = Pactl({"get-sink-volume", "@DEFAULT_SINK@"});
  std::vector<unsigned> channels;
  const std::regex raw("(\\d+) /\\s+\\d+%");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), raw); it != std::sregex_iterator(); ++it) {
    channels.push_back(static_cast<unsigned>(std::stoul((*it)[1])));
  }
  return channels;
}

// The loudest channel, 1.0 being the normal volume.
double SinkLevel() {
  unsigned loudest = 0;
  for (const unsigned channel : SinkChannels()) loudest = std::max(loudest, channel);
  return loudest / 65536.0;
}

void SetSink(bool muted, double level) {
  Pactl({"set-sink-mute", "@DEFAULT_SINK@", muted ? "1" : "0"});
  Pactl({"set-sink-volume", "@DEFAULT_SINK@", std::to_string(std::lround(level * 65536))});
}

bool WaitForBackend(const CSoundOutput& sound, Backend backend, int timeoutMs = 5000) {
  return RunUntil([&] { return sound.CurrentBackend() == backend; }, timeoutMs);
}

// The session's server and its null sink. The sound output is made after the
// sink is set up, so it starts from the sink's state.
class PulseOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    if (Pactl({"info"}).find("Default Sink") == std::string::npos) GTEST_SKIP() << "no PulseAudio server";
  }

  // A new sound output for the sink as it is now.
  CSoundOutput& Connected() {
    m_sound = std::make_unique<CSoundOutput>();
    EXPECT_TRUE(WaitForBackend(*m_sound, Backend::PulseAudio));
    return *m_sound;
  }

  std::unique_ptr<CSoundOutput> m_sound;
};

TEST_F(PulseOutputTest, MutingIsKnownAtOnceReachesTheSinkAndNeverChangesTheLevel) {
  SetSink(false, 0.5);
  CSoundOutput& sound = Connected();
  EXPECT_FALSE(sound.IsMuted());
  sound.ToggleMute();
  EXPECT_TRUE(sound.IsMuted());
  EXPECT_TRUE(RunUntil([] { return SinkMuted(); }));
  EXPECT_NEAR(SinkLevel(), 0.5, 0.001);
  sound.ToggleMute();
  EXPECT_FALSE(sound.IsMuted());
  EXPECT_TRUE(RunUntil([] { return !SinkMuted(); }));
  EXPECT_NEAR(SinkLevel(), 0.5, 0.001);
  // The server's own report of the changes leaves the flag as it is.
  RunFor(200);
  EXPECT_FALSE(sound.IsMuted());
}

TEST_F(PulseOutputTest, UnmutingRaisesAPracticallySilentLevel) {
  struct {
    double level;
    double unmuted;
  } const cases[] = {{0.05, 0.4}, {0.0, 0.4}, {0.1, 0.1}, {0.7, 0.7}};
  for (const auto& c : cases) {
    SetSink(true, c.level);
    Connected().ToggleMute();
    EXPECT_TRUE(RunUntil([] { return !SinkMuted(); })) << c.level;
    EXPECT_TRUE(RunUntil([&] { return std::abs(SinkLevel() - c.unmuted) < 0.001; }, 3000))
        << c.level << " became " << SinkLevel();
  }
}

TEST_F(PulseOutputTest, StepsStayWithinSilenceAndTheNormalVolume) {
  const double step = SystemVolume::Endpoint::Step();
  struct {
    double from;
    int steps;  // Up when positive.
    double to;
  } const cases[] = {{0.5, 1, 0.5 + step},  {0.5, -2, 0.5 - 2 * step}, {0.98, 1, 1.0},
                     {0.02, -1, 0.0},       {1.2, 1, 1.2},              {0.3, 3, 0.3 + 3 * step}};
  for (const auto& c : cases) {
    SetSink(false, c.from);
    CSoundOutput& sound = Connected();
    // Steps one right after another build on each other, whatever the
    // server has answered meanwhile.
    for (int i = 0; i < std::abs(c.steps); ++i) c.steps > 0 ? sound.VolumeUp() : sound.VolumeDown();
    EXPECT_TRUE(RunUntil([&] { return std::abs(SinkLevel() - c.to) < 0.001; }, 3000))
        << c.from << " by " << c.steps << " became " << SinkLevel();
  }
  // A step leaves the mute flag alone.
  SetSink(true, 0.5);
  CSoundOutput& sound = Connected();
  sound.VolumeUp();
  EXPECT_TRUE(RunUntil([&] { return SinkLevel() > 0.5; }, 3000));
  EXPECT_TRUE(SinkMuted());
  EXPECT_TRUE(sound.IsMuted());
}

TEST_F(PulseOutputTest, StepsKeepTheBalanceOfTheChannels) {
  SetSink(false, 0.5);
  Pactl({"set-sink-volume", "@DEFAULT_SINK@", "32768", "16384"});
  Connected().VolumeDown();
  ASSERT_TRUE(RunUntil([] { return SinkLevel() < 0.5; }, 3000));
  const std::vector<unsigned> channels = SinkChannels();
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_NEAR(double(channels[1]) / channels[0], 0.5, 0.01);
}

TEST_F(PulseOutputTest, AMuteMadeElsewhereReachesTheStateAndTheWatchersWithinASecond) {
  SetSink(false, 0.5);
  CSoundOutput& sound = Connected();
  std::vector<bool> seen, seenByStopped;
  CSoundOutput::CWatch watch = sound.WatchMute([&](bool muted) { seen.push_back(muted); });
  {
    CSoundOutput::CWatch stopped = sound.WatchMute([&](bool muted) { seenByStopped.push_back(muted); });
  }
  Pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
  EXPECT_TRUE(RunUntil([&] { return sound.IsMuted() && seen == std::vector<bool>{true}; }, 1000));
  Pactl({"set-sink-mute", "@DEFAULT_SINK@", "0"});
  EXPECT_TRUE(RunUntil([&] { return !sound.IsMuted() && seen == std::vector<bool>{true, false}; }, 1000));
  // The program's own commands are seen too; a change of the volume alone
  // is no news for the watchers.
  sound.ToggleMute();
  Pactl({"set-sink-volume", "@DEFAULT_SINK@", "40000"});
  RunFor(300);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(seenByStopped.empty());
}

// A second null sink of the session's server, made the default while the
// test runs; the session's own default comes back afterwards.
class CSecondSink {
 public:
  CSecondSink() {
    m_module = Pactl({"load-module", "module-null-sink", "sink_name=orvane_second"});
    while (!m_module.empty() && std::isspace(static_cast<unsigned char>(m_module.back()))) m_module.pop_back();
  }
  ~CSecondSink() {
    Pactl({"set-default-sink", "orvane_null"});
    if (!m_module.empty()) Pactl({"unload-module", m_module});
  }
  bool Loaded() const { return !m_module.empty() && std::isdigit(static_cast<unsigned char>(m_module[0])); }

 private:
  std::string m_module;
};

TEST_F(PulseOutputTest, FollowsTheDefaultSinkWhenAnotherBecomesIt) {
  SetSink(false, 0.5);
  CSecondSink second;
  ASSERT_TRUE(second.Loaded());
  Pactl({"set-sink-mute", "orvane_second", "1"});
  CSoundOutput& sound = Connected();
  bool seen = false;
  CSoundOutput::CWatch watch = sound.WatchMute([&](bool muted) { seen = muted; });
  EXPECT_FALSE(sound.IsMuted());

  Pactl({"set-default-sink", "orvane_second"});
  EXPECT_TRUE(RunUntil([&] { return sound.IsMuted() && seen; }, 1000));
  sound.ToggleMute();
  EXPECT_TRUE(RunUntil([] { return !SinkMuted("orvane_second"); }, 3000));
  EXPECT_FALSE(SinkMuted("orvane_null"));
  sound.ToggleMute();
  EXPECT_TRUE(RunUntil([] { return SinkMuted("orvane_second"); }, 3000));
  EXPECT_FALSE(SinkMuted("orvane_null"));

  Pactl({"set-default-sink", "orvane_null"});
  EXPECT_TRUE(RunUntil([&] { return !sound.IsMuted() && !seen; }, 1000));
}

TEST_F(PulseOutputTest, ConnectsOnlyOnceTheMainLoopIsIdleOrOnTheFirstCommand) {
  SetSink(false, 0.5);
  const std::string pid = "application.process.id = \"" + std::to_string(getpid()) + "\"";
  auto connected = [&] { return Pactl({"list", "clients"}).find(pid) != std::string::npos; };
  {
    CSoundOutput sound;
    EXPECT_FALSE(connected());
    EXPECT_EQ(sound.CurrentBackend(), Backend::Connecting);
    EXPECT_TRUE(WaitForBackend(sound, Backend::PulseAudio));
    EXPECT_TRUE(connected());
  }
  EXPECT_TRUE(RunUntil([&] { return !connected(); }, 3000));

  // A command before the main loop has run connects at once and is carried
  // out when the server's first report is in.
  CSoundOutput sound;
  sound.ToggleMute();
  sound.VolumeUp();
  EXPECT_TRUE(RunUntil([] { return SinkMuted() && SinkLevel() > 0.5; }, 3000));
  EXPECT_TRUE(sound.IsMuted());
}

// A PulseAudio server of the test's own, on its own socket, with one null
// sink; it can be stopped and started again.
class CPrivateServer {
 public:
  CPrivateServer() { Start(); }

  std::string Address() const { return "unix:" + (m_dir / "native"); }
  void Start() {
    const std::string home = m_dir / "home", runtime = m_dir / "runtime";
    g_mkdir_with_parents(home.c_str(), 0700);
    g_mkdir_with_parents(runtime.c_str(), 0700);
    // Off the session bus, where the session's server holds the name every
    // server asks for.
    m_process = std::make_unique<CBackgroundProcess>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + (m_dir / "native"),
                                 "--load=module-null-sink sink_name=own"},
        std::map<std::string, std::string>{{"HOME", home},
                                           {"XDG_RUNTIME_DIR", runtime},
                                           {"XDG_CONFIG_HOME", home},
                                           {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}},
        m_dir / "server.log");
    m_up = RunUntil([&] { return Pactl({"info"}, Address()).find("Default Sink: own") != std::string::npos; }, 10000);
  }
  void Stop() {
    m_process->Signal(SIGTERM);
    m_process->WaitForExit(5000);
  }
  bool Up() const { return m_up; }
  std::string Log() const { return ReadFile(m_dir / "server.log"); }

 private:
  CTempDir m_dir;
  std::unique_ptr<CBackgroundProcess> m_process;
  bool m_up = false;
};

// The ALSA device of a machine without a sound card.
constexpr const char* kNoAlsa = "orvane_no_such_device";

TEST(SoundOutputServerTest, ConnectsAgainWhenTheServerComesBack) {
  CPrivateServer server;
  ASSERT_TRUE(server.Up()) << server.Log();
  Pactl({"set-sink-mute", "own", "1"}, server.Address());
  CSoundOutput sound({server.Address(), kNoAlsa});
  ASSERT_TRUE(WaitForBackend(sound, Backend::PulseAudio));
  EXPECT_TRUE(sound.IsMuted());

  // Gone: no server answers and no mixer stands in, so the flag cannot be
  // told and commands do nothing.
  server.Stop();
  ASSERT_TRUE(WaitForBackend(sound, Backend::Alsa));
  EXPECT_FALSE(sound.IsMuted());
  sound.ToggleMute();
  EXPECT_FALSE(sound.IsMuted());

  // Back, a fresh server with its sink unmuted: found again within the
  // first few tries.
  server.Start();
  ASSERT_TRUE(server.Up()) << server.Log();
  Pactl({"set-sink-mute", "own", "1"}, server.Address());
  EXPECT_TRUE(RunUntil([&] { return sound.CurrentBackend() == Backend::PulseAudio && sound.IsMuted(); }, 10000));
  sound.ToggleMute();
  EXPECT_TRUE(RunUntil([&] { return !SinkMuted("own", server.Address()); }, 3000));
}

TEST(SoundOutputServerTest, AlsaStandsInWhileNoServerAnswersOnTheMixerScale) {
  if (Pactl({"info"}).find("Default Sink") == std::string::npos) GTEST_SKIP() << "no PulseAudio server";
  CTempDir dir;
  // No server at the address the class is given; ALSA's default device is
  // the session's server through ALSA's pulse plugin, so what the mixer
  // does shows in the session's sink, on the mixer's 0-65535 scale.
  SetSink(true, 1000 / 65535.0);
  CSoundOutput sound({"unix:" + (dir / "no-server")});
  ASSERT_TRUE(WaitForBackend(sound, Backend::Alsa));
  EXPECT_TRUE(sound.IsMuted());

  sound.ToggleMute();
  EXPECT_FALSE(sound.IsMuted());
  EXPECT_FALSE(SinkMuted());
  EXPECT_NEAR(SinkLevel(), 6553 / 65535.0, 0.002);
  sound.ToggleMute();
  EXPECT_TRUE(sound.IsMuted());
  EXPECT_TRUE(SinkMuted());
  EXPECT_NEAR(SinkLevel(), 6553 / 65535.0, 0.002);

  struct {
    unsigned from;
    bool up;
    unsigned to;
  } const steps[] = {{65000, true, 65535}, {600, false, 1}, {700, false, 45}};
  for (const auto& c : steps) {
    SetSink(false, c.from / 65535.0);
    c.up ? sound.VolumeUp() : sound.VolumeDown();
    EXPECT_NEAR(SinkLevel() * 65536, c.to, 2) << c.from;
  }
}

TEST(SoundOutputServerTest, AServerThatNeverAnswersHoldsNothingUp) {
  if (Pactl({"info"}).find("Default Sink") == std::string::npos) GTEST_SKIP() << "no PulseAudio server";
  SetSink(false, 0.5);
  // Takes the connection and never says a word.
  CTempDir dir;
  const std::string path = dir / "hung";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 8), 0);

  CSoundOutput sound({"unix:" + path});
  RunFor(300);
  sound.ToggleMute();
  sound.VolumeUp();
  RunFor(300);
  EXPECT_EQ(sound.CurrentBackend(), Backend::Connecting);
  EXPECT_FALSE(sound.IsMuted());

  // The server ends without having answered: the commands that waited for
  // it go nowhere else, not even to ALSA's default device, which leads to
  // the session's sink.
  close(listener);
  EXPECT_TRUE(RunUntil([&] { return sound.CurrentBackend() != Backend::Connecting; }, 5000));
  RunFor(300);
  EXPECT_FALSE(SinkMuted());
  EXPECT_NEAR(SinkLevel(), 0.5, 0.001);
}

struct ReportCase {
  const char* name;
  // The server's address ("SESSION": the test session's own, "NONE": a
  // socket nobody listens on) and the mixer's device.
  const char* server;
  const char* alsa;
  bool acted;
  friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

class SoundReportTest : public testing::TestWithParam<ReportCase> {};

// Every command hears whether it could act, also one made before the
// connection was there; with neither a server nor a mixer it could not.
TEST_P(SoundReportTest, EveryCommandHearsWhetherItActed) {
  const ReportCase& c = GetParam();
  if (std::string(c.server) == "SESSION" && Pactl({"info"}).find("Default Sink") == std::string::npos) {
    GTEST_SKIP() << "no PulseAudio server";
  }
  const bool muted = SinkMuted();
  CTempDir dir;
  CSoundOutput sound({std::string(c.server) == "SESSION" ? "" : "unix:" + (dir / "no-server"), c.alsa});
  std::vector<std::string> heard;
  auto report = [&](const char* what) {
    return [&heard, what](bool acted) { heard.push_back(std::string(what) + (acted ? " acted" : " did nothing")); };
  };
  // At once, before the connection.
  sound.VolumeUp(report("up"));
  ASSERT_TRUE(RunUntil([&] { return heard.size() == 1; }));
  sound.ToggleMute(report("mute"));
  sound.ToggleMute(report("unmute"));
  sound.VolumeDown(report("down"));
  const std::string outcome = c.acted ? " acted" : " did nothing";
  EXPECT_EQ(heard, (std::vector<std::string>{"up" + outcome, "mute" + outcome, "unmute" + outcome, "down" + outcome}));
  if (!c.acted) {
    EXPECT_FALSE(sound.IsMuted()) << "a state that could not be set is not claimed";
  }
  EXPECT_EQ(SinkMuted(), muted);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SoundReportTest,
                         testing::Values(ReportCase{"TheSessionsServer", "SESSION", kNoAlsa, true},
                                         ReportCase{"NoServerNoMixer", "NONE", kNoAlsa, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
