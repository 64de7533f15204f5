/*
 * Works out new volume levels without touching a sound device; only Endpoint::Step looks outside,
 * into GSettings.
 */
#include "SystemVolume.h"

#include <gio/gio.h>

#include <algorithm>

namespace SystemVolume {

namespace Mixer {

// Compared before adding: from 64880 up the result is 65535.
uint32_t StepUp(uint32_t volume) { return volume >= kMaximum - kStep ? kMaximum : volume + kStep; }
// Compared first because 300 - 655 would wrap round as unsigned; 656 and below give 1.
uint32_t StepDown(uint32_t volume) { return volume <= kStep + kMinimum ? kMinimum : volume - kStep; }
uint32_t AfterUnmute(uint32_t volume) { return std::max(volume, kLowThreshold); }

}  // namespace Mixer

namespace Endpoint {

double Step() {
  constexpr const char* kSchema = "org.gnome.settings-daemon.plugins.media-keys";
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  // GSettings aborts the program on a schema or key that is not installed, so both are looked up
  // first.
  g_autoptr(GSettingsSchema) schema = source ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
  if (!schema || !g_settings_schema_has_key(schema, "volume-step")) return 0.05;
  g_autoptr(GSettings) settings = g_settings_new(kSchema);
  const int percent = g_settings_get_int(settings, "volume-step");
  return percent > 0 && percent <= 100 ? percent / 100.0 : 0.05;
}

// 0.98 plus 0.05 stops at 1.0, while 1.2 stays 1.2.
double StepUp(double level, double step) { return std::max(level, std::min(1.0, level + step)); }
double StepDown(double level, double step) { return std::max(0.0, level - step); }
double AfterUnmute(double level) { return level < kLowThreshold ? double(kLevelAfterUnmute) : level; }

}  // namespace Endpoint

}  // namespace SystemVolume
