#include "SkinImage.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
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

// The pixbuf's pixels as a premultiplied ARGB surface (no display needed).
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  unsigned char* target = cairo_image_surface_get_data(surface);
  const int targetStride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const guchar* in = source + y * sourceStride;
    auto* out = reinterpret_cast<uint32_t*>(target + y * targetStride);
    for (int x = 0; x < width; ++x, in += channels) {
      const uint32_t a = alpha ? in[3] : 255;
      auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
      out[x] = (a << 24) | (premultiply(in[0]) << 16) | (premultiply(in[1]) << 8) | premultiply(in[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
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

std::unique_ptr<CSkinImage> CSkinImage::FromFile(const std::string& path) {
  // The file may come from anywhere (a downloaded avatar): its size is read
  // from its header first, and a picture too large to be a picture of ours
  // is not decoded at all.
  constexpr int kLargest = 4096;
  int width = 0, height = 0;
  if (!gdk_pixbuf_get_file_info(path.c_str(), &width, &height) || width <= 0 || height <= 0 ||
      width > kLargest || height > kLargest) {
    return std::make_unique<CSkinImage>();
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
  if (!pixbuf) return std::make_unique<CSkinImage>();
  cairo_surface_t* surface = SurfaceFromPixbuf(pixbuf);
  g_object_unref(pixbuf);
  return std::make_unique<CSkinImage>(surface, nullptr);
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
