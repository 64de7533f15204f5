/*
 * Turns PNG bytes, pixbufs or bundled resources into skin pictures and paints parts of them with
 * cairo. A picture made from PNG bytes takes its size from the header and keeps a reference to the
 * bytes; Draw asks it for a surface, and the first such request decodes the bytes and lets them
 * go. A mutex-guarded map keeps one picture per resource path for the life of the program. The
 * decode itself takes no lock, so pictures shared through that map must be drawn on one thread.
 */
#include "SkinImage.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <cstring>
#include <map>
#include <mutex>

#include "CairoSaveGuard.h"
#include "Resources.h"

namespace {

struct PngReader {
  const unsigned char* data;
  size_t size;
  size_t offset;
};

// Cairo calls this for each stretch of the stream and needs all length bytes or an error, never a
// short read. The offset moves only after the check, so it cannot pass size and the subtraction
// cannot wrap: with 100 bytes and offset 90, a request for 16 fails because 10 are left.
cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->size - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, reader->data + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// A decoded surface, or null when the bytes are not a PNG picture.
cairo_surface_t* DecodePng(GBytes* bytes) {
  gsize size = 0;
  const void* data = g_bytes_get_data(bytes, &size);
  PngReader reader{static_cast<const unsigned char*>(data), size, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  // Cairo hands back a surface object even when decoding fails, so failure shows in its status and
  // not as a null pointer.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

// The size a PNG's header gives (the signature, then the IHDR chunk with
// the width and height, big-endian); false for bytes that are no PNG.
bool PngSize(GBytes* bytes, unsigned* width, unsigned* height) {
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  gsize size = 0;
  const auto* data = static_cast<const unsigned char*>(g_bytes_get_data(bytes, &size));
  // The 24 bytes are the signature (8), the chunk's length and type (4 + 4) and the width and
  // height (4 + 4), so the reads at 16 and 20 stay inside the data.
  if (!data || size < 24 || std::memcmp(data, kSignature, sizeof kSignature) != 0 ||
      std::memcmp(data + 12, "IHDR", 4) != 0) {
    return false;
  }
  auto bigEndian = [](const unsigned char* p) {
    // Each byte is widened to unsigned before the shift, as a first byte of 0x80 or more would
    // overflow an int. The bytes 00 00 01 02 give 258.
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
  };
  *width = bigEndian(data + 16);
  *height = bigEndian(data + 20);
  return *width > 0 && *height > 0;
}

bool TargetIsDoubleSize(cairo_t* cr) {
  double x = 1, y = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &x, &y);
  return x >= 2 && y >= 2;
}

std::shared_ptr<CSkinImage::CPicture> Decoded(cairo_surface_t* surface, int scale) {
  return surface ? std::make_shared<CSkinImage::CPicture>(surface, scale) : nullptr;
}

// The pictures of the program's resources, by path, each made once; null
// for a path the bundle does not have.
std::shared_ptr<CSkinImage::CPicture> ResourcePicture(const std::string& path, int scale) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<CSkinImage::CPicture>> pictures;
  // Held through both the lookup and the insertion, so two callers asking for one path cannot each
  // make a picture.
  std::lock_guard<std::mutex> lock(mutex);
  const auto found = pictures.find(path);
  if (found != pictures.end()) return found->second;
  std::shared_ptr<CSkinImage::CPicture> picture;
  if (GBytes* bytes = Resources::Lookup(path)) {
    picture = CSkinImage::CPicture::FromPng(bytes, scale);
    g_bytes_unref(bytes);
  }
  // A null picture is stored too, so a path that is not there is looked up once.
  pictures.emplace(path, picture);
  return picture;
}

}  // namespace

std::shared_ptr<CSkinImage::CPicture> CSkinImage::CPicture::FromPng(GBytes* bytes, int scale) {
  unsigned width = 0, height = 0;
  if (!bytes || !PngSize(bytes, &width, &height)) return nullptr;
  // The constructor is private, which rules out make_shared. The division drops a remainder: a 67
  // × 35 double-size picture reads as 33 × 17.
  return std::shared_ptr<CPicture>(new CPicture(bytes, width / scale, height / scale, scale));
}

CSkinImage::CPicture::CPicture(GBytes* bytes, unsigned width, unsigned height, int scale)
    : m_bytes(g_bytes_ref(bytes)), m_width(width), m_height(height), m_scale(scale) {}

CSkinImage::CPicture::CPicture(cairo_surface_t* decoded, int scale)
    : m_surface(decoded),
      m_width(static_cast<unsigned>(cairo_image_surface_get_width(decoded) / scale)),
      m_height(static_cast<unsigned>(cairo_image_surface_get_height(decoded) / scale)),
      m_scale(scale) {
  // A double-size picture is drawn in the same units as the normal one.
  cairo_surface_set_device_scale(m_surface, scale, scale);
}

CSkinImage::CPicture::~CPicture() {
  // Before the first decode only the bytes are held, after it only the surface, and after a failed
  // decode neither.
  if (m_surface) cairo_surface_destroy(m_surface);
  if (m_bytes) g_bytes_unref(m_bytes);
}

cairo_surface_t* CSkinImage::CPicture::Surface() const {
  // Null bytes with a null surface mean that an earlier decode failed; returning here keeps the
  // warning to one per picture.
  if (m_surface || !m_bytes) return m_surface;
  m_surface = DecodePng(m_bytes);
  if (!m_surface) {
    g_warning("A skin picture of %u × %u cannot be decoded; it is not drawn", m_width, m_height);
  } else {
    cairo_surface_set_device_scale(m_surface, m_scale, m_scale);
  }
  // Tried once either way: the bytes are not needed again.
  g_bytes_unref(m_bytes);
  m_bytes = nullptr;
  return m_surface;
}

CSkinImage::CSkinImage(cairo_surface_t* picture, cairo_surface_t* doubleSize)
    : m_picture(Decoded(picture, 1)), m_doubleSize(picture ? Decoded(doubleSize, 2) : nullptr) {
  // The caller gave up both references, and no member took this one, so it would leak if it were
  // not dropped here.
  if (!picture && doubleSize) cairo_surface_destroy(doubleSize);
}

// Members are initialised in the order they are declared, so m_picture is already set when it is
// tested; the parameter has been moved from by then.
CSkinImage::CSkinImage(std::shared_ptr<CPicture> picture, std::shared_ptr<CPicture> doubleSize)
    : m_picture(std::move(picture)), m_doubleSize(m_picture ? std::move(doubleSize) : nullptr) {}

void CSkinImage::Draw(cairo_t* cr, const CRect& dst, const CRect& src) const {
  // Leaving on empty rectangles also keeps the scale factors below from dividing by zero.
  if (!m_picture || src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) return;
  cairo_surface_t* source = m_doubleSize && TargetIsDoubleSize(cr) ? m_doubleSize->Surface() : nullptr;
  if (!source) source = m_picture->Surface();
  if (!source) return;
  // Only src is sampled, even at its edges while stretching. The rectangle
  // is in the picture's units: cairo scales it by the double-size
  // picture's device scale.
  cairo_surface_t* part = cairo_surface_create_for_rectangle(source, src.x, src.y, src.width, src.height);
  {
    CCairoSaveGuard saved(cr);
    cairo_rectangle(cr, dst.x, dst.y, dst.width, dst.height);
    cairo_clip(cr);
    cairo_translate(cr, dst.x, dst.y);
    // The translation comes first so that dst's corner is not scaled with the picture. A src 10
    // wide over a dst 30 wide is drawn at a factor of 3.
    cairo_scale(cr, double(dst.width) / src.width, double(dst.height) / src.height);
    cairo_set_source_surface(cr, part, 0, 0);
    // Padding repeats the edge pixels, so the filter does not blend the borders with transparency;
    // the clip set above stops that padding at dst.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
  }
  cairo_surface_destroy(part);
}

std::unique_ptr<CSkinImage> CSkinImage::FromPng(const void* data, size_t size, const void* data2x, size_t size2x) {
  auto picture = [](const void* bytes, size_t length, int scale) -> std::shared_ptr<CPicture> {
    if (!bytes || length == 0) return nullptr;
    GBytes* copy = g_bytes_new(bytes, length);
    std::shared_ptr<CPicture> result = CPicture::FromPng(copy, scale);
    g_bytes_unref(copy);
    return result;
  };
  return std::make_unique<CSkinImage>(picture(data, size, 1), picture(data2x, size2x, 2));
}

std::unique_ptr<CSkinImage> CSkinImage::FromPixbufs(GdkPixbuf* picture, GdkPixbuf* doubleSize) {
  // Scale 1 and no window: the surfaces are plain images of the pixbufs'
  // own size.
  cairo_surface_t* normal = picture ? gdk_cairo_surface_create_from_pixbuf(picture, 1, nullptr) : nullptr;
  cairo_surface_t* twice = normal && doubleSize ? gdk_cairo_surface_create_from_pixbuf(doubleSize, 1, nullptr) : nullptr;
  return std::make_unique<CSkinImage>(normal, twice);
}

std::unique_ptr<CSkinImage> LoadPngResource(int id) {
  // Only the low 16 bits name the file: 66555 (0x103FB) and 1019 (0x3FB) both lead to 1019.png.
  const std::string base = "/orvane/skin/" + std::to_string(id & 0xFFFF);
  std::shared_ptr<CSkinImage::CPicture> picture = ResourcePicture(base + ".png", 1);
  if (!picture) return nullptr;
  return std::make_unique<CSkinImage>(std::move(picture), ResourcePicture(base + "@2x.png", 2));
}
