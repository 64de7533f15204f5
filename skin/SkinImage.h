#pragma once

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <memory>
#include <string>

#include "Rect.h"

// One skin picture: the picture at its size, and where the bundle has it,
// the same picture at twice the size, which is drawn on screens with a
// scale factor of 2 so the chrome stays sharp (the layout stays in the
// picture's own size). A picture is decoded when it is first drawn at its
// scale, so a screen of scale 1 never decodes the double-size pictures and
// one of scale 2 decodes the normal ones only where no double-size one
// exists. Pictures of the program's resources are decoded once for the
// whole program: every image of the same resource shares them. An image
// whose bytes are not a PNG picture has no picture: its size reads 0 × 0
// and drawing it draws nothing; one whose picture cannot be decoded when it
// is drawn draws nothing (and says so once). Drawn on the main thread.
class CSkinImage {
 public:
  // One picture of an image, decoded or still PNG bytes.
  class CPicture {
   public:
    // The picture the PNG bytes hold, drawn at scale (1, or 2 for a
    // double-size picture); null when they do not start as a PNG picture.
    static std::shared_ptr<CPicture> FromPng(GBytes* bytes, int scale);
    // A decoded picture (taken over), drawn at scale.
    CPicture(cairo_surface_t* decoded, int scale);
    ~CPicture();
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // In the picture's own pixels.
    unsigned Width() const { return m_width; }
    unsigned Height() const { return m_height; }
    // The decoded picture, decoding it first if need be; null when it
    // cannot be decoded.
    cairo_surface_t* Surface() const;
    bool IsDecoded() const { return m_surface != nullptr; }

   private:
    CPicture(GBytes* bytes, unsigned width, unsigned height, int scale);

    mutable GBytes* m_bytes = nullptr;  // Until decoded.
    mutable cairo_surface_t* m_surface = nullptr;
    unsigned m_width = 0;
    unsigned m_height = 0;
    int m_scale = 1;
  };

  CSkinImage() = default;
  // Decoded pictures, taken over; either may be null.
  CSkinImage(cairo_surface_t* picture, cairo_surface_t* doubleSize);
  CSkinImage(std::shared_ptr<CPicture> picture, std::shared_ptr<CPicture> doubleSize);
  CSkinImage(const CSkinImage&) = delete;
  CSkinImage& operator=(const CSkinImage&) = delete;

  unsigned Width() const { return m_picture ? m_picture->Width() : 0; }
  unsigned Height() const { return m_picture ? m_picture->Height() : 0; }
  bool HasPicture() const { return m_picture != nullptr; }
  const CPicture* Picture() const { return m_picture.get(); }
  const CPicture* DoubleSize() const { return m_doubleSize.get(); }

  // Draws the part src of the picture (in its own pixels) stretched over
  // dst, alpha-blended; nothing of the picture outside src is sampled.
  void Draw(cairo_t* cr, const CRect& dst, const CRect& src) const;

  // An image of PNG bytes (copied); one without a picture when they are
  // not one.
  static std::unique_ptr<CSkinImage> FromPng(const void* data, size_t size, const void* data2x = nullptr,
                                             size_t size2x = 0);
  // The pictures of pixbufs decoded elsewhere (doubleSize may be null); an
  // image without a picture for a null picture.
  static std::unique_ptr<CSkinImage> FromPixbufs(GdkPixbuf* picture, GdkPixbuf* doubleSize);

 private:
  std::shared_ptr<CPicture> m_picture;
  std::shared_ptr<CPicture> m_doubleSize;
};

// The skin picture with that id (its low 16 bits count) from the program's
// resources, sharing its pictures with every other image of that id; null
// when there is none.
std::unique_ptr<CSkinImage> LoadPngResource(int id);
