// Reading avatar pictures: raster formats by their bytes, the header's
// limit, and the sizes they are decoded at.

#include <gtest/gtest.h>

#include <ostream>

#include "AvatarPicture.h"
#include "PixelSurface.h"
#include "TempDir.h"

namespace {

// The bytes are a std::string and not a plain pointer, because picture headers contain zero bytes.
struct SniffCase {
  const char* name;
  std::string bytes;
  AvatarPicture::Format format;
  friend void PrintTo(const SniffCase& c, std::ostream* os) { *os << c.name; }
};

class SniffTest : public testing::TestWithParam<SniffCase> {};

TEST_P(SniffTest, KnowsRasterPicturesByTheirFirstBytes) {
  const std::string& bytes = GetParam().bytes;
  EXPECT_EQ(AvatarPicture::Sniff(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), GetParam().format);
}

using F = AvatarPicture::Format;
// Literals with zero bytes before their end need an explicit length, here 16 for Png and WebP.
// Without one the string stops at the first zero, so Jpeg is tested with just its first four bytes
// and the Gif cases with seven. RIFF is a container for other data too, so a WebP is known only by
// the second tag, at offset 8, which the WAVE case lacks.
INSTANTIATE_TEST_SUITE_P(
    Bytes, SniffTest,
    testing::Values(SniffCase{"Png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), F::Png},
                    SniffCase{"Jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF", F::Jpeg},
                    SniffCase{"Gif89", "GIF89a\x01\0\x01\0", F::Gif},
                    SniffCase{"Gif87", "GIF87a\x01\0\x01\0", F::Gif},
                    SniffCase{"Bmp", "BM" + std::string(40, '\0'), F::Bmp},
                    SniffCase{"WebP", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16), F::WebP},
                    SniffCase{"RiffButNotWebP", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), F::Unknown},
                    SniffCase{"Svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", F::Unknown},
                    SniffCase{"SvgWithAByteOrderMark", "\xEF\xBB\xBF<svg/>", F::Unknown},
                    SniffCase{"Html", "<html>", F::Unknown},
                    SniffCase{"ShortPngStart", "\x89PN", F::Unknown},
                    SniffCase{"Empty", "", F::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

struct WholeCase {
  const char* name;
  AvatarPicture::Format format;
  std::string bytes;
  bool whole;
  friend void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }
};

class IsWholeTest : public testing::TestWithParam<WholeCase> {};

// The format is passed in, not sniffed, so the test data needs only the parts that mark a
// picture's end or size.
TEST_P(IsWholeTest, APictureCutShortIsNotWhole) {
  const std::string& bytes = GetParam().bytes;
  EXPECT_EQ(AvatarPicture::IsWhole(GetParam().format, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
            GetParam().whole);
}

// The closing chunk of a PNG: a length of zero, the type IEND and a checksum. The explicit 12 is
// needed because the literal begins with a zero byte and would otherwise give an empty string.
const std::string kPngEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
const std::string kPngStart("\x89PNG\r\n\x1a\n", 8);
// A little-endian 32-bit number.
std::string Le32(uint32_t n) { return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)}; }

// PNG, JPEG and GIF are judged by their end marks, BMP and WebP by the size they state. The BMP
// has 2 + 4 + 4 = 10 bytes, so a stated 10 is whole and 11 is cut short. RIFF does not count its
// first 8 bytes, so the WebP of 16 bytes is whole at 8 and short at 9. For 0xFFFFFFFF, adding
// those 8 in 32 bits would wrap to 7 and make 12 bytes look like enough.
INSTANTIATE_TEST_SUITE_P(
    Ends, IsWholeTest,
    testing::Values(WholeCase{"PngWithItsEnd", F::Png, kPngStart + "chunks" + kPngEnd, true},
                    WholeCase{"PngWithBytesAfterItsEnd", F::Png, kPngStart + "chunks" + kPngEnd + "extra", true},
                    WholeCase{"PngCutShort", F::Png, kPngStart + "chunks" + kPngEnd.substr(0, 8), false},
                    WholeCase{"JpegWithItsEnd", F::Jpeg, "\xFF\xD8\xFF\xE0....\xFF\xD9", true},
                    WholeCase{"JpegCutShort", F::Jpeg, "\xFF\xD8\xFF\xE0....", false},
                    WholeCase{"GifWithItsTrailer", F::Gif, "GIF89a....;", true},
                    WholeCase{"GifCutShort", F::Gif, "GIF89a....", false},
                    WholeCase{"BmpOfItsSize", F::Bmp, "BM" + Le32(10) + "....", true},
                    WholeCase{"BmpCutShort", F::Bmp, "BM" + Le32(11) + "....", false},
                    WholeCase{"WebPOfItsSize", F::WebP, "RIFF" + Le32(8) + "WEBPVP8 ", true},
                    WholeCase{"WebPCutShort", F::WebP, "RIFF" + Le32(9) + "WEBPVP8 ", false},
                    WholeCase{"WebPClaimingFourGigabytes", F::WebP, "RIFF" + Le32(0xFFFFFFFF) + "WEBP", false},
                    WholeCase{"Unknown", F::Unknown, "anything", false}),
    [](const auto& info) { return std::string(info.param.name); });

class DecodeTest : public testing::Test {
 protected:
  // Writes a real PNG of one colour into the test's folder and returns its path, so tests can vary
  // the size alone.
  std::string WritePng(const char* name, int width, int height) {
    CPixelSurface picture(width, height);
    cairo_set_source_rgb(picture.Cr(), 0.9, 0.1, 0.1);
    cairo_paint(picture.Cr());
    const std::string path = m_dir / name;
    cairo_surface_write_to_png(cairo_get_target(picture.Cr()), path.c_str());
    return path;
  }
  // Each test gets a fixture of its own, so the folder and its pictures are gone when the test
  // ends.
  CTempDir m_dir;
};

// The longer side is brought to 48, or 96 for the double size, and the proportions are kept. For
// 200 x 100 the factor is 0.24, giving 48 x 24; for 10 x 20 it is 2.4, giving 24 x 48.
TEST_F(DecodeTest, APictureIsDecodedToFitTheAvatarOnceAndTwice) {
  const std::optional<AvatarPicture::CDecoded> wide = AvatarPicture::Decode(WritePng("wide.png", 200, 100));
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(gdk_pixbuf_get_width(wide->normal.get()), 48);
  EXPECT_EQ(gdk_pixbuf_get_height(wide->normal.get()), 24);
  EXPECT_EQ(gdk_pixbuf_get_width(wide->doubleSize.get()), 96);
  EXPECT_EQ(gdk_pixbuf_get_height(wide->doubleSize.get()), 48);
  // A small one is drawn as large as the avatar, too.
  const std::optional<AvatarPicture::CDecoded> small = AvatarPicture::Decode(WritePng("small.png", 10, 20));
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ(gdk_pixbuf_get_width(small->normal.get()), 24);
  EXPECT_EQ(gdk_pixbuf_get_height(small->normal.get()), 48);
}

TEST_F(DecodeTest, WhatIsNoRasterPictureOfAnAvatarsSizeIsNotDecoded) {
  // Wider than any avatar by its header: not decoded at all.
  EXPECT_FALSE(AvatarPicture::Decode(WritePng("huge.png", 5000, 1)).has_value());
  // A width of 4096 is still accepted, so together with the 5000 above this brackets the limit.
  EXPECT_TRUE(AvatarPicture::Decode(WritePng("largest.png", 4096, 1)).has_value());
  const std::string svg = m_dir / "picture.svg";
  // Well formed and small, so it is refused for its format and not for its size.
  WriteFile(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10'/></svg>");
  EXPECT_FALSE(AvatarPicture::Decode(svg).has_value());
  const std::string whole = ReadFile(WritePng("whole.png", 64, 64));
  // The first half still begins like a PNG but has lost its closing chunk, so recognising the
  // format is not enough to accept it.
  WriteFile(m_dir / "cut.png", whole.substr(0, whole.size() / 2));
  EXPECT_FALSE(AvatarPicture::Decode(m_dir / "cut.png").has_value());
  EXPECT_FALSE(AvatarPicture::Decode(m_dir / "missing.png").has_value());
}

}  // namespace
