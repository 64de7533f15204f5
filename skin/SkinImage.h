#pragma once

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <string>

#include "Rect.h"

// One decoded skin picture: the picture at its size, and where the bundle
// has it, the same picture at twice the size, which is drawn on screens with
// a scale factor of 2 so the chrome stays sharp (the layout stays in the
// picture's own size). An image whose bytes could not be decoded has no
// picture: its size reads 0 × 0 and drawing it draws nothing.
class CSkinImage {
 public:
  CSkinImage() = default;
  CSkinImage(cairo_surface_t* picture, cairo_surface_t* doubleSize);
  ~CSkinImage();
  CSkinImage(const CSkinImage&) = delete;
  CSkinImage& operator=(const CSkinImage&) = delete;

  unsigned Width() const { return m_width; }
  unsigned Height() const { return m_height; }
  bool HasPicture() const { return m_picture != nullptr; }

  // Draws the part src of the picture (in its own pixels) stretched over
  // dst, alpha-blended; nothing of the picture outside src is sampled.
  void Draw(cairo_t* cr, const CRect& dst, const CRect& src) const;

  // Decodes PNG bytes; an image without a picture when they are not one.
  static std::unique_ptr<CSkinImage> FromPng(const void* data, size_t size, const void* data2x = nullptr,
                                             size_t size2x = 0);
  // The pictures of pixbufs decoded elsewhere (doubleSize may be null); an
  // image without a picture for a null picture.
  static std::unique_ptr<CSkinImage> FromPixbufs(GdkPixbuf* picture, GdkPixbuf* doubleSize);

 private:
  cairo_surface_t* m_picture = nullptr;
  cairo_surface_t* m_doubleSize = nullptr;
  unsigned m_width = 0;
  unsigned m_height = 0;
};

// The skin picture with that id (its low 16 bits count) from the program's
// resources; null when there is none.
std::unique_ptr<CSkinImage> LoadPngResource(int id);
