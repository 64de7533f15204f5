#pragma once

#include <cstdint>

// The state a button is drawn in; also the key of its pictures and text
// colours.
enum ButtonState : int32_t {
  Normal = 0,
  Hover = 1,
  Pressed = 2,
  Disabled = 3,
  Checked = 4,
};

// State bits of a button paint. A button keeps Checked and Disabled itself;
// its bar adds HotLight (under the mouse) and Selected (pressed) for one
// paint.
namespace ItemState {
inline constexpr uint32_t kSelected = 0x0001;
inline constexpr uint32_t kDisabled = 0x0004;
inline constexpr uint32_t kChecked = 0x0008;
inline constexpr uint32_t kHotLight = 0x0040;
}  // namespace ItemState

// The state a paint with these bits shows; the first match wins, so a
// checked button looks checked even while hovered or pressed.
constexpr ButtonState StateOf(uint32_t itemState) {
  if (itemState & ItemState::kDisabled) return Disabled;
  if (itemState & ItemState::kChecked) return Checked;
  if (itemState & ItemState::kSelected) return Pressed;
  if (itemState & ItemState::kHotLight) return Hover;
  return Normal;
}

// A button's skin pictures come in families: the Normal picture's id, and
// that id plus a fixed offset for each other state that has a picture of
// its own (there is no Disabled picture: the Normal one stands for it).
constexpr int SkinImageIdFor(int normalId, ButtonState state) {
  switch (state) {
    case Hover: return normalId + 10000;
    case Pressed: return normalId + 20000;
    case Checked: return normalId + 40000;
    case Normal:
    case Disabled: break;
  }
  return normalId;
}
