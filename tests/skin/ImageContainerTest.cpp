/*
 * Checks how a button's images are stored per state, and how a skin image is loaded, decoded and
 * drawn. The container tests fill an ImageContainer by id lists, single ids or ready-made images,
 * then compare what HasEntry, Find and the shared width and height report. The image tests build a
 * CSkinImage from a resource id, from PNG bytes or from cairo surfaces, draw it into an offscreen
 * surface and read back pixels and decoding flags. An image may carry a second picture of double
 * size, which takes the place of the normal one on a target of scale 2.
 */
#include <gtest/gtest.h>

#include "ButtonState.h"
#include "ImageContainer.h"
#include "Resources.h"
#include "PixelSurface.h"
#include "TempDir.h"

namespace {

TEST(ImageContainerTest, MissingStatesFallBackToTheNormalPicture) {
  ImageContainer images;
  // The values go to Normal, Hover and Pressed in that order, and -1 ends the list. 11011 and
  // 21011 name no picture, yet their entries are kept: HasEntry reports them, while Find passes
  // over them to the Normal image.
  images.SetImages({1011, 11011, 21011, -1});
  ASSERT_NE(images.Find(Normal), nullptr);
  EXPECT_TRUE(images.HasEntry(Hover));
  EXPECT_TRUE(images.HasEntry(Pressed));
  EXPECT_EQ(images.Find(Hover), images.Find(Normal));
  EXPECT_EQ(images.Find(Pressed), images.Find(Normal));
  // Disabled was never reached by the list, so here Find falls back without any entry.
  EXPECT_EQ(images.Find(Disabled), images.Find(Normal));
  EXPECT_EQ(images.m_width, 20u);
  EXPECT_EQ(images.m_height, 20u);
}

// The fallback needs a Normal image to end at; without one, callers get null and must check for
// it.
TEST(ImageContainerTest, AnEmptyContainerFindsNothing) {
  ImageContainer images;
  EXPECT_EQ(images.Find(Normal), nullptr);
  EXPECT_EQ(images.Find(Checked), nullptr);
}

TEST(ImageContainerTest, AZeroInTheListClearsThatKey) {
  ImageContainer images;
  images.SetImages({1020, 11020, 21020, 21020, 21020, -1});
  // Position chooses the key: the 0 stands fourth, so it removes Disabled, and the list goes on to
  // store 21020 for Checked, the fifth. Unlike -1, a 0 doesn't end the list.
  images.SetImages({1020, 11020, 21020, 0, 21020, -1});
  for (int key : {Normal, Hover, Pressed, Checked}) EXPECT_TRUE(images.HasEntry(key)) << key;
  EXPECT_FALSE(images.HasEntry(Disabled));
  EXPECT_EQ(images.Find(Disabled), images.Find(Normal));
  EXPECT_NE(images.Find(Checked), images.Find(Normal));
  EXPECT_NE(images.Find(Hover), images.Find(Pressed));
}

TEST(ImageContainerTest, TheFirstValueIsAlwaysApplied) {
  ImageContainer images;
  images.SetImage(Normal, 1006);
  // In first place -1 is taken as the value for Normal, not as the end of the list, so it removes
  // the entry SetImage has just made.
  images.SetImages({-1});
  EXPECT_FALSE(images.HasEntry(Normal));
  // From the second place on, -1 does end the list: 21006 is never read and Pressed stays without
  // an entry.
  images.SetImages({1006, -1, 21006});
  EXPECT_TRUE(images.HasEntry(Normal));
  EXPECT_FALSE(images.HasEntry(Hover));
  EXPECT_FALSE(images.HasEntry(Pressed));
}

TEST(ImageContainerTest, OneSizeServesTheContainerTheLastPictureStoredSetsIt) {
  ImageContainer images;
  images.SetImages({1008, 11008, 21008, -1});
  images.SetImage(Checked, 41008);
  EXPECT_EQ(images.m_width, 18u);
  EXPECT_EQ(images.m_height, 18u);
  // A missing resource leaves the size alone.
  images.SetImage(Hover, 11011);
  // Hover now has an entry with no picture behind it, so the 18 pixels remain from 41008 and Find
  // goes to Normal.
  EXPECT_EQ(images.m_width, 18u);
  EXPECT_EQ(images.Find(Hover), images.Find(Normal));
}

TEST(ImageContainerTest, PicturesDecodedElsewhereAlwaysSetTheSize) {
  ImageContainer images;
  images.SetImage(Normal, 3000);
  // The size follows the first surface, 33 × 44, and not the double-size one of 66 × 88.
  images.SetPicture(Normal, std::make_unique<CSkinImage>(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 33, 44),
                                                        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 66, 88)));
  EXPECT_EQ(images.m_width, 33u);
  EXPECT_EQ(images.m_height, 44u);
  ASSERT_NE(images.Find(Normal), nullptr);
  EXPECT_TRUE(images.Find(Normal)->HasPicture());

  // An image without a picture still counts here: it sets the size to 0 × 0 and Find returns it,
  // where an id with no resource would have left the size alone. A non-null result from Find
  // therefore doesn't promise a picture.
  images.SetPicture(Normal, std::make_unique<CSkinImage>());
  EXPECT_EQ(images.m_width, 0u);
  EXPECT_EQ(images.m_height, 0u);
  ASSERT_NE(images.Find(Normal), nullptr);
  EXPECT_FALSE(images.Find(Normal)->HasPicture());
}

TEST(SkinImageTest, ResourceIdsCountByTheirLow16Bits) {
  const auto direct = LoadPngResource(151);
  // 151 + 65536 = 65687, whose low 16 bits are 151 again.
  const auto wrapped = LoadPngResource(151 + 0x10000);
  ASSERT_NE(direct, nullptr);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(wrapped->Width(), 21u);
  EXPECT_EQ(wrapped->Height(), 60u);
  EXPECT_EQ(LoadPngResource(4242), nullptr);
}

TEST(SkinImageTest, UndecodableBytesGiveAnImageThatDrawsNothing) {
  const char garbage[] = "\x89PNG but not really";
  // Bad bytes give an empty image and not null, so drawing it must be harmless. Ink reports -1
  // when the surface has no inked pixel.
  const auto image = CSkinImage::FromPng(garbage, sizeof garbage);
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->HasPicture());
  EXPECT_EQ(image->Width(), 0u);
  CPixelSurface target(10, 10);
  image->Draw(target.Cr(), CRect{0, 0, 10, 10}, CRect{0, 0, 10, 10});
  int x, y, r, b;
  target.Ink(&x, &y, &r, &b);
  EXPECT_EQ(x, -1);
}

// The bytes of a resource of the bundle.
std::vector<unsigned char> ResourceBytes(const std::string& path) {
  GBytes* bytes = Resources::Lookup(path);
  if (!bytes) return {};
  const auto* data = static_cast<const unsigned char*>(g_bytes_get_data(bytes, nullptr));
  // The data belongs to the GBytes, so it is copied before the reference is dropped.
  std::vector<unsigned char> copy(data, data + g_bytes_get_size(bytes));
  g_bytes_unref(bytes);
  return copy;
}

TEST(SkinImageTest, EachPictureIsDecodedWhenFirstDrawnAtItsScale) {
  const std::vector<unsigned char> normal = ResourceBytes("/orvane/skin/1011.png");
  const std::vector<unsigned char> twice = ResourceBytes("/orvane/skin/1011@2x.png");
  ASSERT_FALSE(normal.empty());
  ASSERT_FALSE(twice.empty());
  // Each call makes an image with pictures of its own. The scale 2 part needs a fresh one, as
  // drawing plain has already decoded its normal picture.
  auto load = [&] { return CSkinImage::FromPng(normal.data(), normal.size(), twice.data(), twice.size()); };

  // The size comes before any decoding.
  const auto plain = load();
  ASSERT_TRUE(plain->HasPicture());
  EXPECT_EQ(plain->Width(), 20u);
  EXPECT_EQ(plain->Height(), 20u);
  EXPECT_FALSE(plain->Picture()->IsDecoded());
  ASSERT_NE(plain->DoubleSize(), nullptr);
  EXPECT_FALSE(plain->DoubleSize()->IsDecoded());
  CPixelSurface one(20, 20);
  plain->Draw(one.Cr(), CRect{0, 0, 20, 20}, CRect{0, 0, 20, 20});
  EXPECT_TRUE(plain->Picture()->IsDecoded());
  EXPECT_FALSE(plain->DoubleSize()->IsDecoded());

  // On a screen of scale 2, only the double-size picture, drawn pixel for
  // pixel.
  const auto sharp = load();
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  // The 40 × 40 pixels now measure 20 × 20 in drawing units, so the same rectangles as before fill
  // the whole target.
  cairo_surface_set_device_scale(target, 2, 2);
  cairo_t* cr = cairo_create(target);
  sharp->Draw(cr, CRect{0, 0, 20, 20}, CRect{0, 0, 20, 20});
  cairo_destroy(cr);
  // Cairo may hold back drawing; the flush is needed before the pixels are read directly.
  cairo_surface_flush(target);
  EXPECT_FALSE(sharp->Picture()->IsDecoded());
  ASSERT_TRUE(sharp->DoubleSize()->IsDecoded());
  cairo_surface_t* picture = sharp->DoubleSize()->Surface();
  int differing = 0;
  for (int y = 0; y < 40; ++y) {
    // The stride is in bytes and may exceed the row's pixels, so it is added before the cast to
    // 32-bit pixels.
    const auto* drawn = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(target) +
                                                          y * cairo_image_surface_get_stride(target));
    const auto* wanted = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                           y * cairo_image_surface_get_stride(picture));
    for (int x = 0; x < 40; ++x) differing += drawn[x] != wanted[x];
  }
  EXPECT_EQ(differing, 0);
  cairo_surface_destroy(target);
}

TEST(SkinImageTest, ImagesOfOneResourceShareTheirPictures) {
  const auto first = LoadPngResource(1009);
  const auto second = LoadPngResource(1009 + 0x10000);
  const auto other = LoadPngResource(1010);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(first->Picture(), second->Picture());
  EXPECT_EQ(first->DoubleSize(), second->DoubleSize());
  EXPECT_NE(first->Picture(), other->Picture());
  CPixelSurface target(20, 20);
  first->Draw(target.Cr(), CRect{0, 0, 20, 20}, CRect{0, 0, 20, 20});
  // Only first was drawn; second sees the decoding because both hold the same picture object.
  EXPECT_TRUE(second->Picture()->IsDecoded());
}

// A 3 × 2 picture with a red, a green and a blue column, drawn at scale
// pixels per picture pixel.
cairo_surface_t* ColumnsAt(int scale) {
  CPixelSurface picture(3 * scale, 2 * scale);
  const double colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int x = 0; x < 3; ++x) {
    cairo_set_source_rgb(picture.Cr(), colours[x][0], colours[x][1], colours[x][2]);
    cairo_rectangle(picture.Cr(), x * scale, 0, scale, 2 * scale);
    cairo_fill(picture.Cr());
  }
  // This extra reference passes to the caller and keeps the surface alive when picture is
  // destroyed on return.
  cairo_surface_t* copy = cairo_surface_reference(cairo_get_target(picture.Cr()));
  cairo_surface_flush(copy);
  return copy;
}

// The columns picture, with its double-size picture when asked for.
std::unique_ptr<CSkinImage> Columns(bool doubleSize = false) {
  return std::make_unique<CSkinImage>(ColumnsAt(1), doubleSize ? ColumnsAt(2) : nullptr);
}

TEST(SkinImageTest, StretchingSamplesOnlyTheSourceRectangle) {
  const auto image = Columns();
  CPixelSurface target(100, 10);
  // All but the last column, stretched over 100 pixels, as bar backgrounds are.
  image->Draw(target.Cr(), CRect{0, 0, 100, 10}, CRect{0, 0, 2, 2});
  // Each source pixel covers 50 target pixels. Smoothing that read past the rectangle's right edge
  // would mix in the blue column, so any blue is a failure.
  for (int x = 0; x < 100; ++x) {
    for (int y = 0; y < 10; ++y) ASSERT_EQ(target.At(x, y).b, 0) << x << "," << y;
  }
  // The ends must be pure and opaque too, which also rules out a target left blank, where blue
  // would be 0 as well.
  EXPECT_EQ(target.At(0, 5), Opaque(255, 0, 0));
  EXPECT_EQ(target.At(99, 5), Opaque(0, 255, 0));
}

// On a screen of scale 2 the double-size picture is read from the same
// rectangle, in the picture's own units: a part drawn, or stretched, shows
// that part alone.
TEST(SkinImageTest, OnAScreenOfScaleTwoTheDoubleSizePictureIsSampledInTheSameRectangle) {
  const auto image = Columns(true);
  // At and Width count device pixels: 100 × 10 at scale 2 is 200 × 20, hence the last column at
  // 199.
  CPixelSurface stretched(100, 10, 2);
  image->Draw(stretched.Cr(), CRect{0, 0, 100, 10}, CRect{0, 0, 2, 2});
  for (int x = 0; x < stretched.Width(); ++x) {
    for (int y = 0; y < stretched.Height(); ++y) {
      ASSERT_EQ(stretched.At(x, y).b, 0) << x << "," << y;
      // Alpha below 255 would mean the edges were blended with transparency from outside the
      // picture.
      ASSERT_EQ(stretched.At(x, y).a, 255) << x << "," << y;
    }
  }
  EXPECT_EQ(stretched.At(0, 10), Opaque(255, 0, 0));
  EXPECT_EQ(stretched.At(199, 10), Opaque(0, 255, 0));

  CPixelSurface blue(10, 10, 2);
  // The source is the third column alone, pixels 4 and 5 of the 6-pixel-wide double-size picture.
  // Taking the rectangle in that picture's pixels would show green, its pixel 2.
  image->Draw(blue.Cr(), CRect{0, 0, 10, 10}, CRect{2, 0, 1, 2});
  for (int x = 0; x < blue.Width(); ++x) {
    for (int y = 0; y < blue.Height(); ++y) ASSERT_EQ(blue.At(x, y), Opaque(0, 0, 255)) << x << "," << y;
  }
}

}  // namespace
