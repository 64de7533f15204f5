#pragma once

#include <cairo.h>

#include <cstdint>

// Colours as the skin gives them: 0x00BBGGRR, written Rgb(r, g, b).
using CColor = uint32_t;

constexpr CColor Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return CColor(r) | (CColor(g) << 8) | (CColor(b) << 16);
}
constexpr uint8_t RedOf(CColor c) { return c & 0xFF; }
constexpr uint8_t GreenOf(CColor c) { return (c >> 8) & 0xFF; }
constexpr uint8_t BlueOf(CColor c) { return (c >> 16) & 0xFF; }

inline void SetSourceColor(cairo_t* cr, CColor c) {
  cairo_set_source_rgb(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}
