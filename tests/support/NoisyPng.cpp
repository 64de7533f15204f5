/*
 * Paints an image surface pixel by pixel from a number sequence with a fixed seed and returns it
 * encoded as PNG.
 */
#include "NoisyPng.h"

#include <cairo.h>

#include <cstdint>

std::string NoisyPng(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The unsigned product wraps modulo 2^32; the colours come from bits 8 to 23, as the lowest
      // bits repeat after a few steps.
      noise = noise * 1103515245 + 12345;
      cairo_set_source_rgb(cr, (noise >> 8 & 255) / 255.0, (noise >> 16 & 255) / 255.0, 0.5);
      cairo_rectangle(cr, x, y, 1, 1);
      cairo_fill(cr);
    }
  }
  std::string bytes;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* out, const unsigned char* data, unsigned length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return bytes;
}
