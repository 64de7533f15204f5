// Every picture of the skin's catalogue is in the program, at its size and
// at twice its size, with an alpha channel; the ids that must not exist do
// not.

#include <gtest/gtest.h>
#include <gio/gio.h>

#include <ostream>
#include <vector>

#include "Resources.h"
#include "SkinImage.h"

namespace {

// An expected picture with its size in pixels at normal scale; the @2x picture must have twice
// that. PrintTo makes a failure show the id rather than raw bytes.
struct Picture {
  int id;
  int width;
  int height;
  friend void PrintTo(const Picture& p, std::ostream* os) { *os << p.id; }
};

std::vector<Picture> Catalogue() {
  std::vector<Picture> pictures{{151, 21, 60},   {152, 11, 30},   {41008, 18, 18}, {1011, 20, 20},
                                {41011, 20, 20}, {3000, 50, 50},  {3001, 50, 50}};
  // A family is a base id and the ids 10000 and 20000 above it, all of one size: 1016 gives 1016,
  // 11016 and 21016 at 28 by 28.
  auto family = [&](int base, int width, int height) {
    for (int offset : {0, 10000, 20000}) pictures.push_back({base + offset, width, height});
  };
  for (int base : {1006, 1008, 1009, 1010, 1022, 1023, 1024, 1025, 2005, 2006}) family(base, 20, 20);
  family(1016, 28, 28);
  for (int base : {1017, 1018, 1026}) family(base, 27, 17);
  family(1019, 33, 17);
  family(1020, 159, 30);
  family(1021, 11, 11);
  for (int id : {32790, 32791}) pictures.push_back({id, 20, 20});
  return pictures;
}

class SkinCatalogueTest : public testing::TestWithParam<Picture> {};

// Decodes with cairo directly, so the surface shows the format of the stored PNG. Null means there
// is no such resource; a broken PNG gives a surface with an error status. The caller destroys the
// surface.
cairo_surface_t* Decode(const std::string& path) {
  GBytes* bytes = Resources::Lookup(path);
  if (!bytes) return nullptr;
  struct Reader {
    const unsigned char* data;
    gsize size, offset;
  } reader{static_cast<const unsigned char*>(g_bytes_get_data(bytes, nullptr)), g_bytes_get_size(bytes), 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* out, unsigned length) {
        auto* r = static_cast<Reader*>(closure);
        // offset never passes size, so the subtraction cannot wrap. A short read has to be an
        // error, since cairo expects exactly length bytes.
        if (r->size - r->offset < length) return CAIRO_STATUS_READ_ERROR;
        std::copy(r->data + r->offset, r->data + r->offset + length, out);
        r->offset += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  // The PNG is read completely within the call above, so the bytes are no longer needed.
  g_bytes_unref(bytes);
  return surface;
}

TEST_P(SkinCatalogueTest, IsThereAtItsSizeWithAlpha) {
  const Picture& p = GetParam();
  const auto image = LoadPngResource(p.id);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), unsigned(p.width));
  EXPECT_EQ(image->Height(), unsigned(p.height));

  for (int scale : {1, 2}) {
    const std::string path = "/orvane/skin/" + std::to_string(p.id) + (scale == 2 ? "@2x" : "") + ".png";
    cairo_surface_t* surface = Decode(path);
    ASSERT_NE(surface, nullptr) << path;
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS) << path;
    // cairo decodes a PNG without alpha to RGB24, so ARGB32 proves the channel is there.
    EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32) << path << " has no alpha channel";
    EXPECT_EQ(cairo_image_surface_get_width(surface), p.width * scale) << path;
    EXPECT_EQ(cairo_image_surface_get_height(surface), p.height * scale) << path;
    cairo_surface_destroy(surface);
  }
}

// Names each test by its picture's id; gtest wants unique names, so an id may stand in the
// catalogue only once.
INSTANTIATE_TEST_SUITE_P(Pictures, SkinCatalogueTest, testing::ValuesIn(Catalogue()),
                         [](const auto& info) { return std::to_string(info.param.id); });

TEST(SkinCatalogueTest, PicturesThatMustNotExistDoNot) {
  // 1011 has a picture at 41011 but is no family, so the ids 10000 and 20000 above it stay empty.
  EXPECT_EQ(LoadPngResource(11011), nullptr);
  EXPECT_EQ(LoadPngResource(21011), nullptr);
  // No Disabled pictures: no family has a base + 30000.
  for (const Picture& p : Catalogue()) {
    // Only base ids are tried: 11008 + 30000 would be 41008, which is in the catalogue.
    if (p.id < 10000) {
      EXPECT_EQ(LoadPngResource(p.id + 30000), nullptr) << p.id + 30000;
    }
  }
}

}  // namespace
