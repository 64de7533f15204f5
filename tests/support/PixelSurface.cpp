/*
 * Owns a cairo image surface together with a context for painting on it, and reads pixels straight
 * from the surface's memory. At turns cairo's premultiplied values into plain colours, and Ink
 * scans the whole surface through At.
 */
#include "PixelSurface.h"

CPixelSurface::CPixelSurface(int width, int height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {}

CPixelSurface::CPixelSurface(int width, int height, int deviceScale)
    : m_width(width * deviceScale),
      m_height(height * deviceScale),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height)) {
  // Before the context is made, so it paints in logical pixels.
  cairo_surface_set_device_scale(m_surface, deviceScale, deviceScale);
  m_cr = cairo_create(m_surface);
}

CPixelSurface::CPixelSurface(const char* pngPath)
    : m_surface(cairo_image_surface_create_from_png(pngPath)), m_cr(cairo_create(m_surface)) {
  // Cairo returns an error surface instead of null, so a failed load has to be asked for; with
  // both sizes 0, Ink visits no pixel.
  const bool ok = cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
  m_width = ok ? cairo_image_surface_get_width(m_surface) : 0;
  m_height = ok ? cairo_image_surface_get_height(m_surface) : 0;
}

CPixelSurface::~CPixelSurface() {
  cairo_destroy(m_cr);
  cairo_surface_destroy(m_surface);
}

// Coordinates are not checked and must lie within Width() and Height().
CPixelSurface::Pixel CPixelSurface::At(int x, int y) const {
  cairo_surface_flush(m_surface);
  const unsigned char* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
  uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
  // RGB24 leaves the top byte undefined, so it is set to opaque here.
  if (cairo_image_surface_get_format(m_surface) == CAIRO_FORMAT_RGB24) argb |= 0xFF000000u;
  Pixel p;
  p.a = argb >> 24;
  if (p.a == 0) return p;
  // Rounds to nearest: c = 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 has returned
  // already, so nothing divides by zero.
  auto unpremultiply = [&](uint32_t c) { return static_cast<uint8_t>((c * 255 + p.a / 2) / p.a); };
  p.r = unpremultiply((argb >> 16) & 0xFF);
  p.g = unpremultiply((argb >> 8) & 0xFF);
  p.b = unpremultiply(argb & 0xFF);
  return p;
}

void CPixelSurface::Ink(int* x, int* y, int* right, int* bottom) const {
  *x = *y = *right = *bottom = -1;
  for (int j = 0; j < m_height; ++j) {
    for (int i = 0; i < m_width; ++i) {
      if (At(i, j).a == 0) continue;
      if (*x < 0 || i < *x) *x = i;
      // Rows run downwards, so the first hit is the topmost. A lone pixel at (3, 5) yields 3, 5,
      // 4, 6.
      if (*y < 0) *y = j;
      if (i + 1 > *right) *right = i + 1;
      *bottom = j + 1;
    }
  }
}
