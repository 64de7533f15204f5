#pragma once

#include <alsa/asoundlib.h>

#include <cstdint>
#include <optional>
#include <string>

// The "Master" control of one ALSA card, open for as long as the object
// lives. Reads and writes are local and quick; a card or control that is
// missing makes every read answer nothing and every write do nothing.
class CAlsaMaster {
 public:
  // device: an ALSA control device name, "default" for the default card.
  explicit CAlsaMaster(const std::string& device);
  ~CAlsaMaster();
  CAlsaMaster(const CAlsaMaster&) = delete;
  CAlsaMaster& operator=(const CAlsaMaster&) = delete;

  // The mute state: the playback switch off.
  std::optional<bool> Muted() const;
  void SetMuted(bool muted);

  // The volume on the 0-65535 scale, mapped linearly from the control's
  // own range.
  std::optional<uint32_t> Volume() const;
  void SetVolume(uint32_t volume);

 private:
  bool Range(long* low, long* high) const;

  snd_mixer_t* m_mixer = nullptr;
  snd_mixer_elem_t* m_element = nullptr;  // Owned by m_mixer.
};
