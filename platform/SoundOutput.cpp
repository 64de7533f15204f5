/*
 * Carries mute and volume commands to a sound server or, when the connection is refused, to an
 * ALSA mixer. Run picks the path by m_backend: it queues a command while connecting, else handles
 * it at once and reports the outcome. The two connection callbacks move m_backend, drain the queue
 * through RunWaiting and, after a loss, schedule the next try. What is learnt of the mute flag
 * goes through SetMuted, the one place where the cached flag changes and watchers are told.
 */
#include "SoundOutput.h"

#include <pulse/error.h>

#include <algorithm>

#include "AlsaMaster.h"
#include "PulseSink.h"
#include "SystemVolume.h"

namespace {
// In milliseconds. Failed tries wait 1000, 2000, 4000, 8000, 16000 and then 30000, since doubling
// 16000 gives 32000, which is capped.
constexpr unsigned kFirstRetry = 1000;
constexpr unsigned kLastRetry = 30000;
}  // namespace

CSoundOutput::CWatch::CWatch(CWatch&& other) noexcept
    : m_watchers(std::move(other.m_watchers)), m_id(std::exchange(other.m_id, 0)) {}

CSoundOutput::CWatch& CSoundOutput::CWatch::operator=(CWatch&& other) noexcept {
  if (this != &other) {
    Stop();
    m_watchers = std::move(other.m_watchers);
    m_id = std::exchange(other.m_id, 0);
  }
  return *this;
}

void CSoundOutput::CWatch::Stop() {
  // The lock fails when the sound output is gone, or when this watch was moved from or never set;
  // there is nothing to erase then.
  if (const std::shared_ptr<CWatchers> watchers = m_watchers.lock()) watchers->erase(m_id);
  m_watchers.reset();
}

CSoundOutput::CSoundOutput() : CSoundOutput(CSettings{}) {}

CSoundOutput::CSoundOutput(CSettings settings) : m_settings(std::move(settings)), m_retryDelay(kFirstRetry) {
  m_connectSource.Reset(g_idle_add_full(G_PRIORITY_LOW, OnConnectTime, this, nullptr));
}

// Defined here, where CPulseSink is a complete type, as unique_ptr needs that to delete it.
CSoundOutput::~CSoundOutput() = default;

void CSoundOutput::ToggleMute(CDone done) { Run(Command::ToggleMute, done); }
void CSoundOutput::VolumeUp(CDone done) { Run(Command::VolumeUp, done); }
void CSoundOutput::VolumeDown(CDone done) { Run(Command::VolumeDown, done); }

CSoundOutput::CWatch CSoundOutput::WatchMute(CMuteWatcher changed) {
  // Ids rise from 1, so the map keeps the watchers in the order they were added and SetMuted calls
  // them in that order.
  const unsigned id = ++m_lastWatch;
  m_watchers->emplace(id, std::move(changed));
  return CWatch(m_watchers, id);
}

void CSoundOutput::Run(Command command, const CDone& done) {
  // m_pulse is null only until the first try, so a command that comes before the idle source
  // starts the connection itself.
  if (!m_pulse) Connect();
  bool acted = false;
  switch (m_backend) {
    case Backend::Connecting:
      m_waiting.push_back(CPending{command, done});
      return;
    case Backend::PulseAudio:
      acted = RunOnPulse(command);
      break;
    case Backend::Alsa:
      acted = RunOnAlsa(command);
      break;
    case Backend::None:
      break;
  }
  if (!acted) g_debug("No sound output to act on");
  if (done) done(acted);
}

bool CSoundOutput::RunOnPulse(Command command) {
  using namespace SystemVolume;
  const std::optional<CPulseSink::CState> state = m_pulse->State();
  // A server without a default sink: nothing to act on.
  if (!state) return false;
  switch (command) {
    case Command::ToggleMute: {
      const bool muted = !state->muted;
      m_pulse->SetMuted(muted);
      // Only unmuting can raise the level: 0.05 lies under the 0.1 threshold and becomes 0.4,
      // while 0.3 stays and no level is sent.
      if (!muted && Endpoint::AfterUnmute(state->level) != state->level) {
        m_pulse->SetLevel(Endpoint::AfterUnmute(state->level));
      }
      break;
    }
    case Command::VolumeUp:
      m_pulse->SetLevel(Endpoint::StepUp(state->level, Endpoint::Step()));
      break;
    case Command::VolumeDown:
      m_pulse->SetLevel(Endpoint::StepDown(state->level, Endpoint::Step()));
      break;
  }
  ReadPulse();
  return true;
}

bool CSoundOutput::RunOnAlsa(Command command) {
  using namespace SystemVolume;
  CAlsaMaster alsa(m_settings.alsaDevice);
  // A machine without a mixer: nothing to act on.
  if (!alsa.Muted() && !alsa.Volume()) return false;
  switch (command) {
    case Command::ToggleMute: {
      const std::optional<bool> wasMuted = alsa.Muted();
      if (!wasMuted) break;
      alsa.SetMuted(!*wasMuted);
      // At 3000 unmuting raises the volume to 6553; at 20000 no volume is written.
      if (*wasMuted) {
        if (const std::optional<uint32_t> volume = alsa.Volume()) {
          if (Mixer::AfterUnmute(*volume) != *volume) alsa.SetVolume(Mixer::AfterUnmute(*volume));
        }
      }
      break;
    }
    case Command::VolumeUp:
      if (const std::optional<uint32_t> volume = alsa.Volume()) alsa.SetVolume(Mixer::StepUp(*volume));
      break;
    case Command::VolumeDown:
      if (const std::optional<uint32_t> volume = alsa.Volume()) alsa.SetVolume(Mixer::StepDown(*volume));
      break;
  }
  SetMuted(alsa.Muted().value_or(false));
  return true;
}

void CSoundOutput::RunWaiting() {
  // The queue is emptied before the loop, as Run would append to it again if the backend went back
  // to Connecting meanwhile.
  std::vector<CPending> waiting = std::exchange(m_waiting, {});
  if (!waiting.empty() && m_backend == Backend::None) {
    g_message("No sound output to act on: %zu volume commands dropped", waiting.size());
  }
  for (const CPending& pending : waiting) Run(pending.command, pending.done);
}

void CSoundOutput::Connect() {
  // Drops the start that is still scheduled when a command connects first; it would otherwise
  // replace this connection with another one later.
  m_connectSource.Reset();
  m_pulse = std::make_unique<CPulseSink>(
      m_settings.pulseServer, [this] { OnPulseChanged(); }, [this](int error) { OnPulseLost(error); });
  m_pulse->Connect();
}

void CSoundOutput::ConnectIn(unsigned milliseconds) {
  m_connectSource.Reset(g_timeout_add(milliseconds, OnConnectTime, this));
}

gboolean CSoundOutput::OnConnectTime(gpointer data) {
  auto* self = static_cast<CSoundOutput*>(data);
  self->m_connectSource.Release();
  self->Connect();
  return G_SOURCE_REMOVE;
}

void CSoundOutput::OnPulseChanged() {
  if (m_backend != Backend::PulseAudio) {
    if (m_backend != Backend::Connecting) g_message("The sound server answers again");
    // Set before RunWaiting, or Run would queue the same commands again.
    m_backend = Backend::PulseAudio;
    m_retryDelay = kFirstRetry;
    ReadPulse();
    RunWaiting();
    return;
  }
  ReadPulse();
}

void CSoundOutput::OnPulseLost(int error) {
  // Called from within the connection: the new one is made from the main
  // loop.
  if (m_backend == Backend::PulseAudio) {
    g_message("The sound server went away (%s); connecting again", pa_strerror(error));
    // The mute flag stays as it was: the best guess until the next answer.
    m_backend = Backend::Connecting;
    m_retryDelay = kFirstRetry;
    // Even with no delay this waits for the main loop: Connect replaces m_pulse, which would
    // destroy the connection that is still calling.
    ConnectIn(0);
    return;
  }
  if (error == PA_ERR_CONNECTIONREFUSED) {
    if (m_backend != Backend::Alsa) g_message("No sound server answers; the ALSA mixer stands in");
    m_backend = Backend::Alsa;
    // Read at each failed try, so the flag follows a change made in the
    // mixer meanwhile.
    SetMuted(CAlsaMaster(m_settings.alsaDevice).Muted().value_or(false));
  } else {
    if (m_backend != Backend::None) g_message("The sound server failed the connection: %s", pa_strerror(error));
    m_backend = Backend::None;
    SetMuted(false);
  }
  RunWaiting();
  // m_backend keeps Alsa or None during the next try, so commands run or fail at once instead of
  // waiting in the queue.
  ConnectIn(m_retryDelay);
  m_retryDelay = std::min(2 * m_retryDelay, kLastRetry);
}

void CSoundOutput::ReadPulse() {
  const std::optional<CPulseSink::CState> state = m_pulse->State();
  SetMuted(state && state->muted);
}

void CSoundOutput::SetMuted(bool muted) {
  if (muted == m_muted) return;
  // Stored before the watchers run, so IsMuted already gives the new value inside them.
  m_muted = muted;
  // A watcher may stop itself or another one while it runs.
  std::vector<unsigned> ids;
  for (const auto& [id, watcher] : *m_watchers) ids.push_back(id);
  for (const unsigned id : ids) {
    const auto found = m_watchers->find(id);
    if (found != m_watchers->end()) found->second(muted);
  }
}
