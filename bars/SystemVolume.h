#pragma once

#include <cstdint>

// The mute flag and the master volume of the system's default sound output,
// as the toolbar's mute and volume buttons change them. Nothing is kept
// between calls: each picks its back end anew (the PulseAudio server's
// default sink when a server answers, else the ALSA "Master" control of the
// default card), opens what it needs and closes it before returning. A call
// that fails changes nothing, and IsSystemMuted then says 0. No call blocks
// for more than a second, whatever the sound server does.
namespace SystemVolume {

enum class Backend { Automatic, PulseAudio, Alsa };

// Flips the mute flag; after unmuting, a level that is practically silent
// is raised.
void ToggleSystemMute(Backend backend = Backend::Automatic);
// 1 when the output is muted; 0 when not, or when it cannot be told.
int IsSystemMuted(Backend backend = Backend::Automatic);
// One step up or down; the mute flag is left alone.
void SystemVolumeUp(Backend backend = Backend::Automatic);
void SystemVolumeDown(Backend backend = Backend::Automatic);

// The arithmetic of the mixer back end, on its 0-65535 scale.
namespace Mixer {
inline constexpr uint32_t kStep = 655;
inline constexpr uint32_t kMaximum = 65535;
inline constexpr uint32_t kMinimum = 1;
inline constexpr uint32_t kLowThreshold = 6553;
uint32_t StepUp(uint32_t volume);
uint32_t StepDown(uint32_t volume);
// The volume after unmuting: never below the low threshold.
uint32_t AfterUnmute(uint32_t volume);
}  // namespace Mixer

// The endpoint back end's levels, on the 0.0-1.0 scale.
namespace Endpoint {
inline constexpr double kLowThreshold = 0.1;
inline constexpr float kLevelAfterUnmute = 0.4f;
// The desktop's own volume step (GNOME's media-keys volume-step, in per
// cent) where it publishes one, else 5 %.
double Step();
}  // namespace Endpoint

}  // namespace SystemVolume
