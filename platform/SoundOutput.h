#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MainLoopSource.h"

class CPulseSink;

// The system's default sound output as the mute and volume buttons act on
// it: its mute flag and master volume. One PulseAudio connection on the
// GLib main loop follows the server's default sink, so reading the mute
// flag answers from the state the program already holds, and commands go
// out without waiting for the server and show in that state at once. When
// the server goes away, a new connection is tried at once, then after 1 s,
// 2 s, 4 s and so on up to every 30 s; while no server answers at all, the
// ALSA "Master" control of the default card stands in. Main thread only.
class CSoundOutput {
 public:
  struct CSettings {
    // A PulseAudio server address; empty for the user's own server.
    std::string pulseServer;
    // The ALSA control device used while no server answers.
    std::string alsaDevice = "default";
  };

  enum class Backend {
    // The connection is on its way; commands wait for it.
    Connecting,
    PulseAudio,
    // No server answered: ALSA stands in until one does.
    Alsa,
    // A server took the connection and then failed it (it did not answer
    // in time, or refused this client): nothing can be done until a new
    // connection works. ALSA's default device would lead to the same
    // server, so it is not tried.
    None,
  };

  using CMuteWatcher = std::function<void(bool muted)>;
  // Hears whether a command could act: false when neither a server with an
  // output nor a mixer answered it.
  using CDone = std::function<void(bool acted)>;

  // One watcher of the mute flag; it stops watching when this goes. It may
  // outlive the sound output.
  class CWatch {
   public:
    CWatch() = default;
    ~CWatch() { Stop(); }
    CWatch(CWatch&& other) noexcept;
    CWatch& operator=(CWatch&& other) noexcept;
    CWatch(const CWatch&) = delete;
    CWatch& operator=(const CWatch&) = delete;

   private:
    friend class CSoundOutput;
    using CWatchers = std::map<unsigned, CMuteWatcher>;
    CWatch(std::weak_ptr<CWatchers> watchers, unsigned id) : m_watchers(std::move(watchers)), m_id(id) {}
    void Stop();

    std::weak_ptr<CWatchers> m_watchers;
    unsigned m_id = 0;
  };

  // Connects once the main loop has nothing more urgent to do, so not on
  // the program's start path; a command before then connects at once.
  CSoundOutput();
  explicit CSoundOutput(CSettings settings);
  ~CSoundOutput();
  CSoundOutput(const CSoundOutput&) = delete;
  CSoundOutput& operator=(const CSoundOutput&) = delete;

  // Flips the mute flag; after unmuting, a practically silent level is
  // raised. done (may be empty) hears of the outcome, once the command
  // has run: at once, or once the connection on its way is made.
  void ToggleMute(CDone done = {});
  // One step up or down, within silence and the normal volume; the mute
  // flag is left alone.
  void VolumeUp(CDone done = {});
  void VolumeDown(CDone done = {});

  // The mute flag as last known; false while it cannot be told.
  bool IsMuted() const { return m_muted; }
  Backend CurrentBackend() const { return m_backend; }

  // changed runs each time the mute flag changes, whoever changed it: this
  // program, another one, or a switch to another output.
  [[nodiscard]] CWatch WatchMute(CMuteWatcher changed);

 private:
  enum class Command { ToggleMute, VolumeUp, VolumeDown };

  struct CPending {
    Command command;
    CDone done;
  };

  void Run(Command command, const CDone& done);
  bool RunOnPulse(Command command);
  bool RunOnAlsa(Command command);
  void RunWaiting();
  void Connect();
  void ConnectIn(unsigned milliseconds);
  static gboolean OnConnectTime(gpointer self);
  void OnPulseChanged();
  void OnPulseLost(int error);
  void ReadPulse();
  void SetMuted(bool muted);

  const CSettings m_settings;
  Backend m_backend = Backend::Connecting;
  bool m_muted = false;
  std::unique_ptr<CPulseSink> m_pulse;
  // Commands made while the connection is on its way.
  std::vector<CPending> m_waiting;
  // The wait before the next try after a failed one.
  unsigned m_retryDelay;
  // The start, or the next try to connect.
  CMainLoopSource m_connectSource;
  std::shared_ptr<CWatch::CWatchers> m_watchers = std::make_shared<CWatch::CWatchers>();
  unsigned m_lastWatch = 0;
};
