#pragma once

#include <cstdint>

// The arithmetic of the system volume: how the mute and volume buttons move
// the default sound output's level, on each back end's own scale.
namespace SystemVolume {

// The ALSA mixer control, on a 0-65535 scale.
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

// The sound server's level, 1.0 being the output's normal volume.
namespace Endpoint {
inline constexpr double kLowThreshold = 0.1;
inline constexpr float kLevelAfterUnmute = 0.4f;
// The desktop's own volume step (GNOME's media-keys volume-step, in per
// cent) where it publishes one, else 5 %.
double Step();
// One step up, never above the normal volume; a level the user set above
// it is left there rather than pulled down.
double StepUp(double level, double step);
// One step down, never below silence.
double StepDown(double level, double step);
// The level after unmuting: a practically silent one is raised.
double AfterUnmute(double level);
}  // namespace Endpoint

}  // namespace SystemVolume
