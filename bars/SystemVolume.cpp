/*
 * Reads and changes the mute flag and the volume of the default output through PulseAudio or ALSA.
 * Each public function hands WithBackend two lambdas, one for each back end, and WithBackend opens
 * the connection, runs the lambda that fits and closes the connection on return. The PulseAudio
 * side takes a snapshot of the default sink and computes new values from it; the ALSA side reads
 * and writes the mixer element directly. The two work on different scales, 0.0-1.0 and 0-65535,
 * with steps and thresholds of their own.
 */
#include "SystemVolume.h"

#include <alsa/asoundlib.h>
#include <gio/gio.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <optional>
#include <string>

namespace SystemVolume {

namespace Mixer {

// Tests the limit before adding, so the result cannot pass the maximum: 64879 gives 65534, and
// 64880 or more gives 65535.
uint32_t StepUp(uint32_t volume) { return volume >= kMaximum - kStep ? kMaximum : volume + kStep; }
// Testing first also keeps the unsigned subtraction from wrapping below zero: 657 gives 2, and 656
// or less gives 1.
uint32_t StepDown(uint32_t volume) { return volume <= kStep + kMinimum ? kMinimum : volume - kStep; }
uint32_t AfterUnmute(uint32_t volume) { return std::max(volume, kLowThreshold); }

}  // namespace Mixer

namespace Endpoint {

double Step() {
  constexpr const char* kSchema = "org.gnome.settings-daemon.plugins.media-keys";
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  // g_settings_new ends the program when the schema is not installed, so it is looked up first.
  // TRUE searches the parent sources too.
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
  double step = 0.05;
  if (schema) {
    // Reading a key the schema lacks would also be fatal.
    if (g_settings_schema_has_key(schema, "volume-step")) {
      GSettings* settings = g_settings_new(kSchema);
      const int percent = g_settings_get_int(settings, "volume-step");
      // A value outside 1-100 leaves the 0.05 default in place; 6 gives 0.06.
      if (percent > 0 && percent <= 100) step = percent / 100.0;
      g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
  }
  return step;
}

}  // namespace Endpoint

namespace {

// In microseconds, the unit of pa_rtclock_now.
constexpr pa_usec_t kTimeLimit = 1000 * 1000;

// One connection to the PulseAudio server, for one call. Every wait ends at
// the call's deadline, so a server that stops answering cannot hang the
// program.
class CPulse {
 public:
  CPulse() : m_loop(pa_mainloop_new()), m_deadline(pa_rtclock_now() + kTimeLimit) {
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Orvane");
    // NOAUTOSPAWN keeps a mere volume call from starting a server. If connecting fails at once,
    // both flags stay false, which lets WithBackend go on to ALSA.
    if (m_context && pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
      bool ended = false;
      while (Iterate()) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY) m_ready = true;
        // A refused or broken connection ends the wait as surely as a ready one does. Only a loop
        // that stops before either state counts as hung.
        if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) {
          ended = true;
          break;
        }
      }
      m_hung = !ended;
    }
  }
  ~CPulse() {
    if (m_context) {
      // The context works through the loop's API, so it has to go before the loop is freed.
      pa_context_disconnect(m_context);
      pa_context_unref(m_context);
    }
    pa_mainloop_free(m_loop);
  }
  CPulse(const CPulse&) = delete;
  CPulse& operator=(const CPulse&) = delete;

  bool Ready() const { return m_ready; }
  // The server took the connection but did not finish it in time: it hangs.
  bool Hung() const { return m_hung; }

  struct Sink {
    std::string name;
    pa_cvolume volume;
    bool muted;
  };

  // Takes two round trips: the server's info gives the default sink's name, and that name gives
  // the sink. Empty when either fails or there is no default sink. The result is a snapshot that
  // later setters do not update.
  std::optional<Sink> DefaultSink() {
    std::string name;
    if (!Wait(pa_context_get_server_info(
            m_context,
            [](pa_context*, const pa_server_info* info, void* out) {
              // The info is valid only during the callback, so the name is copied out.
              if (info && info->default_sink_name) *static_cast<std::string*>(out) = info->default_sink_name;
            },
            &name)) ||
        name.empty()) {
      return std::nullopt;
    }
    std::optional<Sink> sink;
    struct Query {
      std::optional<Sink>* sink;
    } query{&sink};
    if (!Wait(pa_context_get_sink_info_by_name(
            m_context, name.c_str(),
            [](pa_context*, const pa_sink_info* info, int eol, void* data) {
              // The list callback is called once more to mark the end or an error, without a sink.
              // An unknown name thus leaves the result empty even though the operation is done.
              if (eol || !info) return;
              *static_cast<Query*>(data)->sink = Sink{info->name, info->volume, info->mute != 0};
            },
            &query))) {
      return std::nullopt;
    }
    return sink;
  }

  void SetMute(const Sink& sink, bool muted) {
    // Waiting runs the loop that carries the request; without it the destructor could disconnect
    // before the request is sent.
    Wait(pa_context_set_sink_mute_by_name(m_context, sink.name.c_str(), muted, nullptr, nullptr));
  }

  // Sets the level (the loudest channel over the normal volume), scaling
  // every channel alike so that the balance stays.
  void SetLevel(const Sink& sink, double level) {
    pa_cvolume volume = sink.volume;
    // Rounds to the nearest step: 0.75 gives 49152, as PA_VOLUME_NORM is 65536.
    const auto target = static_cast<pa_volume_t>(std::clamp(level, 0.0, 1.0) * PA_VOLUME_NORM + 0.5);
    // Silent channels have no balance to keep, so all get the target. Otherwise the loudest
    // channel reaches it and the rest follow: 32768 and 16384 scaled to 49152 become 49152 and
    // 24576.
    if (pa_cvolume_max(&volume) == PA_VOLUME_MUTED) {
      pa_cvolume_set(&volume, volume.channels, target);
    } else {
      pa_cvolume_scale(&volume, target);
    }
    Wait(pa_context_set_sink_volume_by_name(m_context, sink.name.c_str(), &volume, nullptr, nullptr));
  }

  // May exceed 1.0, since PulseAudio allows volumes above the normal one.
  static double Level(const Sink& sink) { return double(pa_cvolume_max(&sink.volume)) / PA_VOLUME_NORM; }

 private:
  // One round of the loop, waiting no longer than the deadline; false once
  // it has passed or the loop failed.
  bool Iterate() {
    const pa_usec_t now = pa_rtclock_now();
    // Checking first keeps the unsigned difference below from wrapping. What remains is at most
    // 1000000 microseconds, which fits an int.
    if (now >= m_deadline) return false;
    if (pa_mainloop_prepare(m_loop, static_cast<int>(m_deadline - now)) < 0) return false;
    if (pa_mainloop_poll(m_loop) < 0) return false;
    return pa_mainloop_dispatch(m_loop) >= 0;
  }

  // Drives the loop until the operation ends, and takes over the caller's reference to it. True
  // only when it completed; a null operation, a cancelled one or a passed deadline gives false.
  // The deadline is shared, so a slow first wait leaves less time for the next.
  bool Wait(pa_operation* operation) {
    if (!operation) return false;
    bool done = false;
    while (Iterate()) {
      if (pa_operation_get_state(operation) != PA_OPERATION_RUNNING) {
        done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
        break;
      }
    }
    // Cancelling keeps the callback from running later, when the caller's locals it writes to are
    // gone.
    if (!done) pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return done;
  }

  pa_mainloop* m_loop;
  pa_context* m_context = nullptr;
  pa_usec_t m_deadline;
  bool m_ready = false;
  bool m_hung = false;
};

// The "Master" control of the default ALSA card, for one call.
class CAlsaMaster {
 public:
  // Any failure leaves m_element null, and the other methods then do nothing or return no value. A
  // mixer that was opened but could not be loaded is still closed by the destructor.
  CAlsaMaster() {
    if (snd_mixer_open(&m_mixer, 0) < 0) {
      m_mixer = nullptr;
      return;
    }
    if (snd_mixer_attach(m_mixer, "default") < 0 || snd_mixer_selem_register(m_mixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(m_mixer) < 0) {
      return;
    }
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_index(id, 0);
    snd_mixer_selem_id_set_name(id, "Master");
    m_element = snd_mixer_find_selem(m_mixer, id);
  }
  ~CAlsaMaster() {
    if (m_mixer) snd_mixer_close(m_mixer);
  }
  CAlsaMaster(const CAlsaMaster&) = delete;
  CAlsaMaster& operator=(const CAlsaMaster&) = delete;

  // The mute state: the playback switch off.
  std::optional<bool> Muted() const {
    int on = 0;
    // The front left channel stands for the whole control. A control without a switch gives no
    // value rather than "not muted".
    if (!m_element || !snd_mixer_selem_has_playback_switch(m_element) ||
        snd_mixer_selem_get_playback_switch(m_element, SND_MIXER_SCHN_FRONT_LEFT, &on) < 0) {
      return std::nullopt;
    }
    return on == 0;
  }
  void SetMuted(bool muted) {
    if (m_element && snd_mixer_selem_has_playback_switch(m_element)) {
      snd_mixer_selem_set_playback_switch_all(m_element, muted ? 0 : 1);
    }
  }

  // The volume on the 0-65535 scale, mapped linearly from the control's
  // own range.
  std::optional<uint32_t> Volume() const {
    long low = 0, high = 0, value = 0;
    if (!Range(&low, &high) ||
        snd_mixer_selem_get_playback_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0) {
      return std::nullopt;
    }
    // Subtracting low handles ranges that do not start at zero. On a range of 0-87, 43 gives
    // 32391, which SetVolume turns back into 43.
    return static_cast<uint32_t>((value - low) * double(Mixer::kMaximum) / double(high - low) + 0.5);
  }
  void SetVolume(uint32_t volume) {
    long low = 0, high = 0;
    if (!Range(&low, &high)) return;
    const long value = low + static_cast<long>(volume * double(high - low) / Mixer::kMaximum + 0.5);
    snd_mixer_selem_set_playback_volume_all(m_element, value);
  }

 private:
  bool Range(long* low, long* high) const {
    // An empty range is refused because Volume divides by its width.
    return m_element && snd_mixer_selem_has_playback_volume(m_element) &&
           snd_mixer_selem_get_playback_volume_range(m_element, low, high) >= 0 && *high > *low;
  }

  snd_mixer_t* m_mixer = nullptr;
  snd_mixer_elem_t* m_element = nullptr;
};

enum class Chosen { PulseAudio, Alsa };

// Runs onPulse with the connection when the back end is PulseAudio, else
// onAlsa. A server that hangs is not bypassed through ALSA, whose default
// device leads to the same server.
template <typename OnPulse, typename OnAlsa>
auto WithBackend(Backend backend, OnPulse onPulse, OnAlsa onAlsa) {
  if (backend != Backend::Alsa) {
    CPulse pulse;
    // A forced PulseAudio runs onPulse even without a connection, so each handler has to check
    // Ready before using the context. Only Automatic with a server that is neither ready nor hung
    // falls through to ALSA.
    if (pulse.Ready() || pulse.Hung() || backend == Backend::PulseAudio) return onPulse(pulse);
  }
  CAlsaMaster alsa;
  return onAlsa(alsa);
}

}  // namespace

void ToggleSystemMute(Backend backend) {
  WithBackend(
      backend,
      [](CPulse& pulse) {
        if (!pulse.Ready()) return;
        const std::optional<CPulse::Sink> sink = pulse.DefaultSink();
        if (!sink) return;
        const bool muted = !sink->muted;
        pulse.SetMute(*sink, muted);
        // The level comes from the snapshot taken before the flag changed. Unmuting at 0.06 raises
        // it to 0.4, while 0.1 is left as it is.
        if (!muted && CPulse::Level(*sink) < Endpoint::kLowThreshold) {
          pulse.SetLevel(*sink, Endpoint::kLevelAfterUnmute);
        }
      },
      [](CAlsaMaster& alsa) {
        const std::optional<bool> wasMuted = alsa.Muted();
        if (!wasMuted) return;
        const bool muted = !*wasMuted;
        alsa.SetMuted(muted);
        if (muted) return;
        // Here the volume is raised only as far as the threshold: 2000 becomes 6553.
        if (const std::optional<uint32_t> volume = alsa.Volume(); volume && *volume < Mixer::kLowThreshold) {
          alsa.SetVolume(Mixer::AfterUnmute(*volume));
        }
      });
}

int IsSystemMuted(Backend backend) {
  return WithBackend(
      backend,
      [](CPulse& pulse) {
        if (!pulse.Ready()) return 0;
        const std::optional<CPulse::Sink> sink = pulse.DefaultSink();
        // No sink counts as not muted.
        return sink && sink->muted ? 1 : 0;
      },
      [](CAlsaMaster& alsa) { return alsa.Muted().value_or(false) ? 1 : 0; });
}

void SystemVolumeUp(Backend backend) {
  WithBackend(
      backend,
      [](CPulse& pulse) {
        if (!pulse.Ready()) return;
        if (const std::optional<CPulse::Sink> sink = pulse.DefaultSink()) {
          pulse.SetLevel(*sink, std::min(1.0, CPulse::Level(*sink) + Endpoint::Step()));
        }
      },
      [](CAlsaMaster& alsa) {
        // On a control with a range of 0-87, a step up from 43 goes from 32391 to 33046, which is
        // set as 44.
        if (const std::optional<uint32_t> volume = alsa.Volume()) alsa.SetVolume(Mixer::StepUp(*volume));
      });
}

void SystemVolumeDown(Backend backend) {
  WithBackend(
      backend,
      [](CPulse& pulse) {
        if (!pulse.Ready()) return;
        if (const std::optional<CPulse::Sink> sink = pulse.DefaultSink()) {
          pulse.SetLevel(*sink, std::max(0.0, CPulse::Level(*sink) - Endpoint::Step()));
        }
      },
      [](CAlsaMaster& alsa) {
        if (const std::optional<uint32_t> volume = alsa.Volume()) alsa.SetVolume(Mixer::StepDown(*volume));
      });
}

}  // namespace SystemVolume
