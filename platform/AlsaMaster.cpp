/*
 * Reads and sets mute and volume through the ALSA simple mixer element named "Master". The
 * constructor's outcome is held in m_element: while it is null, the getters return nullopt and the
 * setters do nothing. Volume and SetVolume both go through Range, then scale linearly in opposite
 * directions.
 */
#include "AlsaMaster.h"

#include "SystemVolume.h"

CAlsaMaster::CAlsaMaster(const std::string& device) {
  if (snd_mixer_open(&m_mixer, 0) < 0) {
    m_mixer = nullptr;
    return;
  }
  if (snd_mixer_attach(m_mixer, device.c_str()) < 0 || snd_mixer_selem_register(m_mixer, nullptr, nullptr) < 0 ||
      snd_mixer_load(m_mixer) < 0) {
    // The mixer handle stays set for the destructor to close; m_element is still null.
    return;
  }
  snd_mixer_selem_id_t* id = nullptr;
  snd_mixer_selem_id_alloca(&id);
  snd_mixer_selem_id_set_index(id, 0);
  snd_mixer_selem_id_set_name(id, "Master");
  m_element = snd_mixer_find_selem(m_mixer, id);
}

CAlsaMaster::~CAlsaMaster() {
  if (m_mixer) snd_mixer_close(m_mixer);
}

std::optional<bool> CAlsaMaster::Muted() const {
  int on = 0;
  if (!m_element || !snd_mixer_selem_has_playback_switch(m_element) ||
      snd_mixer_selem_get_playback_switch(m_element, SND_MIXER_SCHN_FRONT_LEFT, &on) < 0) {
    return std::nullopt;
  }
  // ALSA's switch is 1 when sound passes, the reverse of muted.
  return on == 0;
}

void CAlsaMaster::SetMuted(bool muted) {
  if (m_element && snd_mixer_selem_has_playback_switch(m_element)) {
    snd_mixer_selem_set_playback_switch_all(m_element, muted ? 0 : 1);
  }
}

std::optional<uint32_t> CAlsaMaster::Volume() const {
  long low = 0, high = 0, value = 0;
  if (!Range(&low, &high) || snd_mixer_selem_get_playback_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0) {
    return std::nullopt;
  }
  // Adding 0.5 before the cast rounds to nearest. On a control range of 0 to 100, value 50 gives
  // 32768, and SetVolume turns 32768 back into 50.
  return static_cast<uint32_t>((value - low) * double(SystemVolume::Mixer::kMaximum) / double(high - low) + 0.5);
}

void CAlsaMaster::SetVolume(uint32_t volume) {
  long low = 0, high = 0;
  if (!Range(&low, &high)) return;
  const long value = low + static_cast<long>(volume * double(high - low) / SystemVolume::Mixer::kMaximum + 0.5);
  snd_mixer_selem_set_playback_volume_all(m_element, value);
}

bool CAlsaMaster::Range(long* low, long* high) const {
  // Requiring high above low keeps Volume from dividing by zero.
  return m_element && snd_mixer_selem_has_playback_volume(m_element) &&
         snd_mixer_selem_get_playback_volume_range(m_element, low, high) >= 0 && *high > *low;
}
