#pragma once

#include <pulse/glib-mainloop.h>
#include <pulse/pulseaudio.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>

// The default sink of a PulseAudio server, over one connection that runs on
// the GLib main loop. It follows the server's events (the sink's mute flag
// and volume, and which sink is the default), so reading the state never
// waits for the server; commands are sent without waiting for an answer and
// show in the state at once. A connection that fails or ends stays failed:
// the owner makes a new one.
class CPulseSink {
 public:
  struct CState {
    bool muted = false;
    // The loudest channel; 1.0 is the sink's normal volume.
    double level = 0;
  };

  // changed: the state may have changed (the first report after the
  // connection is made, then every change the server reports). lost: the
  // connection failed or ended, with libpulse's error code (PA_ERR_*).
  // Either may come from within Connect; neither may destroy this object.
  // server: a PulseAudio server address; empty for the user's own server.
  CPulseSink(std::string server, std::function<void()> changed, std::function<void(int error)> lost);
  ~CPulseSink();
  CPulseSink(const CPulseSink&) = delete;
  CPulseSink& operator=(const CPulseSink&) = delete;

  // Starts connecting; never waits for the server.
  void Connect();

  // The default sink's state; none before the first report or while the
  // server has no default sink.
  std::optional<CState> State() const;

  // Commands to the default sink; nothing happens without one. SetLevel
  // scales every channel alike, so the balance stays.
  void SetMuted(bool muted);
  void SetLevel(double level);

 private:
  struct CSinkQuery {
    std::string name;
    // m_commands when the query was sent.
    unsigned commands = 0;
  };
  struct CSink {
    std::string name;
    uint32_t index = PA_INVALID_INDEX;
    pa_cvolume volume{};
    bool muted = false;
  };

  void OnStateChanged();
  void OnEvent(pa_subscription_event_type_t type, uint32_t index);
  void OnServerInfo(const pa_server_info* info);
  void OnSinkInfo(const pa_sink_info* info, int eol);
  void QueryServer();
  void QuerySink();
  void Send(pa_operation* operation);

  const std::string m_server;
  std::function<void()> m_changed;
  std::function<void(int)> m_lost;
  pa_glib_mainloop* m_loop = nullptr;
  pa_context* m_context = nullptr;
  // The default sink's name as the server last gave it; empty for none.
  std::string m_defaultName;
  std::optional<CSink> m_sink;
  bool m_failed = false;
  // Counts the commands sent. A sink query sent before a later command may
  // show the sink before that command: it is asked again.
  unsigned m_commands = 0;
  // The sink queries in flight, oldest first; the server answers in the
  // order it was asked.
  std::deque<CSinkQuery> m_sinkQueries;
};
