#include "SkinImage.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <cstring>

#include "Resources.h"

namespace {

struct PngReader {
  const unsigned char* data;
  size_t size;
  size_t offset;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->size - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, reader->data + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// A decoded surface, or null when the bytes are not a PNG picture.
cairo_surface_t* DecodePng(const void* data, size_t size) {
  if (!data || size == 0) return nullptr;
  PngReader reader{static_cast<const unsigned char*>(data), size, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

bool TargetIsDoubleSize(cairo_t* cr) {
  double x = 1, y = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &x, &y);
  return x >= 2 && y >= 2;
}

}  // namespace

CSkinImage::CSkinImage(cairo_surface_t* picture, cairo_surface_t* doubleSize)
    : m_picture(picture), m_doubleSize(doubleSize) {
  if (m_picture) {
    m_width = static_cast<unsigned>(cairo_image_surface_get_width(m_picture));
    m_height = static_cast<unsigned>(cairo_image_surface_get_height(m_picture));
  }
  // The double-size picture is drawn in the same units as the picture.
  if (m_doubleSize) cairo_surface_set_device_scale(m_doubleSize, 2, 2);
}

CSkinImage::~CSkinImage() {
  if (m_picture) cairo_surface_destroy(m_picture);
  if (m_doubleSize) cairo_surface_destroy(m_doubleSize);
}

void CSkinImage::Draw(cairo_t* cr, const CRect& dst, const CRect& src) const {
  if (!m_picture || src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) return;
  cairo_surface_t* source = m_doubleSize && TargetIsDoubleSize(cr) ? m_doubleSize : m_picture;
  const double unit = source == m_doubleSize ? 2.0 : 1.0;
  // Only src is sampled, even at its edges while stretching.
  cairo_surface_t* part =
      cairo_surface_create_for_rectangle(source, src.x * unit, src.y * unit, src.width * unit, src.height * unit);
  cairo_save(cr);
  cairo_rectangle(cr, dst.x, dst.y, dst.width, dst.height);
  cairo_clip(cr);
  cairo_translate(cr, dst.x, dst.y);
  cairo_scale(cr, double(dst.width) / src.width, double(dst.height) / src.height);
  cairo_set_source_surface(cr, part, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(part);
}

std::unique_ptr<CSkinImage> CSkinImage::FromPng(const void* data, size_t size, const void* data2x, size_t size2x) {
  cairo_surface_t* picture = DecodePng(data, size);
  cairo_surface_t* doubleSize = picture ? DecodePng(data2x, size2x) : nullptr;
  return std::make_unique<CSkinImage>(picture, doubleSize);
}

std::unique_ptr<CSkinImage> CSkinImage::FromPixbufs(GdkPixbuf* picture, GdkPixbuf* doubleSize) {
  // Scale 1 and no window: the surfaces are plain images of the pixbufs'
  // own size.
  cairo_surface_t* normal = picture ? gdk_cairo_surface_create_from_pixbuf(picture, 1, nullptr) : nullptr;
  cairo_surface_t* twice = normal && doubleSize ? gdk_cairo_surface_create_from_pixbuf(doubleSize, 1, nullptr) : nullptr;
  return std::make_unique<CSkinImage>(normal, twice);
}

std::unique_ptr<CSkinImage> LoadPngResource(int id) {
  const int resourceId = id & 0xFFFF;
  const std::string base = "/orvane/skin/" + std::to_string(resourceId);
  GBytes* bytes = Resources::Lookup(base + ".png");
  if (!bytes) return nullptr;
  GBytes* doubleSize = Resources::Lookup(base + "@2x.png");
  gsize size = 0, size2x = 0;
  const void* data = g_bytes_get_data(bytes, &size);
  const void* data2x = doubleSize ? g_bytes_get_data(doubleSize, &size2x) : nullptr;
  std::unique_ptr<CSkinImage> image = CSkinImage::FromPng(data, size, data2x, size2x);
  g_bytes_unref(bytes);
  if (doubleSize) g_bytes_unref(doubleSize);
  return image;
}
