#pragma once

#include <cairo.h>

#include <cstdint>
#include <ostream>

// An ARGB image surface to paint into and read back, pixel by pixel.
class CPixelSurface {
 public:
  CPixelSurface(int width, int height);
  // A surface of width × height logical pixels, each deviceScale ×
  // deviceScale pixels of its own, as a screen of that scale is; Width,
  // Height and At count its own pixels.
  CPixelSurface(int width, int height, int deviceScale);
  // A PNG file's pixels; a 0 × 0 surface when it cannot be read.
  explicit CPixelSurface(const char* pngPath);
  ~CPixelSurface();
  CPixelSurface(const CPixelSurface&) = delete;
  CPixelSurface& operator=(const CPixelSurface&) = delete;

  cairo_t* Cr() const { return m_cr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
  };
  // Un-premultiplied colour at (x, y).
  Pixel At(int x, int y) const;
  // Bounding box of the pixels that are not fully transparent: x, y,
  // right, bottom (exclusive); all -1 when there is none.
  void Ink(int* x, int* y, int* right, int* bottom) const;

 private:
  int m_width;
  int m_height;
  cairo_surface_t* m_surface;
  cairo_t* m_cr;
};

inline std::ostream& operator<<(std::ostream& os, const CPixelSurface::Pixel& p) {
  return os << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

inline CPixelSurface::Pixel Opaque(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }
