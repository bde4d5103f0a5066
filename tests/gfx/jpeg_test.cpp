#include "gfx/jpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/image_io.h"
#include "tests/gfx/jpeg_fixtures.h"
#include "util/error.h"
#include "util/resources.h"

using namespace gfx;

namespace {

std::vector<uint8_t> SamplePicture() {
  return ReadFileBytes(std::string(ZODU_SOURCE_DIR) + "/assets/coffee.jpg");
}

std::string ErrorOf(auto&& call) {
  try {
    call();
  } catch (const ZoduError& error) {
    return error.what();
  }
  return "(no error)";
}

struct Mean {
  double Red = 0, Green = 0, Blue = 0;
};

Mean MeanOf(const Bitmap& bitmap) {
  Mean m;
  const double n = static_cast<double>(bitmap.Width()) * bitmap.Height();
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const uint32_t p = bitmap.Pixel(x, y);
      m.Red += ((p >> 16) & 0xFF) / n;
      m.Green += ((p >> 8) & 0xFF) / n;
      m.Blue += (p & 0xFF) / n;
    }
  return m;
}

Bitmap FromPalette(const PaletteImage& image) {
  Bitmap bitmap(image.Width, image.Height);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      bitmap.SetPixel(x, y,
                      image.Palette.at(image.Indexes[static_cast<size_t>(y) * image.Width + x]));
  return bitmap;
}

void ExpectClose(const Mean& a, const Mean& b, double tolerance) {
  EXPECT_NEAR(a.Red, b.Red, tolerance);
  EXPECT_NEAR(a.Green, b.Green, tolerance);
  EXPECT_NEAR(a.Blue, b.Blue, tolerance);
}

void ExpectNear(uint32_t pixel, uint32_t expected, int tolerance, const char* what) {
  for (int shift : {16, 8, 0}) {
    const int got = static_cast<int>((pixel >> shift) & 0xFF);
    const int want = static_cast<int>((expected >> shift) & 0xFF);
    EXPECT_NEAR(got, want, tolerance)
        << what << std::hex << " got " << pixel << " want " << expected;
  }
}

std::vector<uint8_t> Spliced(const std::vector<uint8_t>& head, const std::vector<uint8_t>& tail) {
  std::vector<uint8_t> out = head;
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// A stream whose frame header declares another size (the sample's data stays).
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> jpeg, int width, int height) {
  for (size_t i = 0; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      return jpeg;
    }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

} // namespace

TEST(Jpeg, DecodesTheSamplePictureToColourAndToAPalette) {
  const std::vector<uint8_t> data = SamplePicture();
  const JpegSize size = ReadJpegSize(data);
  EXPECT_EQ(size.Width, 600);
  EXPECT_EQ(size.Height, 400);

  const Bitmap24 picture = DecodeJpeg(data);
  ASSERT_EQ(picture.Width(), 600);
  ASSERT_EQ(picture.Height(), 400);
  EXPECT_NE(picture.Pixel(0, 0), picture.Pixel(300, 200));

  const PaletteImage quantised = DecodeJpegPalette(data, 16);
  ASSERT_EQ(quantised.Width, 600);
  ASSERT_EQ(quantised.Height, 400);
  ASSERT_GE(quantised.Palette.size(), 8u);
  ASSERT_LE(quantised.Palette.size(), 16u);
  ExpectClose(MeanOf(FromPalette(quantised)), MeanOf(Widened(picture)), 4.0);
}

TEST(Jpeg, TheWoodTextureDecodesToAtMostTheColoursAskedFor) {
  const std::span<const uint8_t> solid = FindResource("SOLID", "JPG");
  ASSERT_FALSE(solid.empty());
  const PaletteImage wood = DecodeJpegPalette(solid, 255);
  EXPECT_EQ(wood.Width, 96);
  EXPECT_EQ(wood.Height, 96);
  EXPECT_LE(wood.Palette.size(), 255u);
  ExpectClose(MeanOf(FromPalette(wood)), MeanOf(Widened(DecodeJpeg(solid))), 3.0);
}

TEST(Jpeg, EncodedPicturesDecodeCloseToTheOriginalWithChannelsInPlace) {
  Bitmap original(64, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      original.SetPixel(x, y,
                        x < 16   ? RGBPixel(255, 0, 0)
                        : x < 48 ? RGBPixel(x * 4, y * 8, 128)
                                 : RGBPixel(0, 0, 255));
  const Bitmap24 decoded = DecodeJpeg(EncodeJpeg(original, 95));
  ASSERT_EQ(decoded.Width(), 64);
  ASSERT_EQ(decoded.Height(), 32);
  const uint32_t red = decoded.Pixel(4, 16), blue = decoded.Pixel(60, 16);
  EXPECT_GT((red >> 16) & 0xFF, 230u);
  EXPECT_LT(red & 0xFF, 30u);
  EXPECT_GT(blue & 0xFF, 230u);
  EXPECT_LT((blue >> 16) & 0xFF, 30u);
  ExpectClose(MeanOf(Widened(decoded)), MeanOf(original), 2.0);
  EXPECT_THROW(EncodeJpeg(Bitmap(), 90), ZoduError);
}

TEST(Jpeg, DamagedStreamsGiveTheDecodersMessageAndNoPicture) {
  const std::vector<uint8_t> data = SamplePicture();
  const std::string text = "this is not a picture";
  const struct {
    const char* Name;
    std::vector<uint8_t> Stream;
    std::string Message; // the start of the message
  } cases[] = {
      {"empty", {}, "Empty input file"},
      {"not a JPEG", std::vector<uint8_t>(text.begin(), text.end()), "Not a JPEG file"},
      {"header cut short", std::vector<uint8_t>(data.begin(), data.begin() + 100), ""},
      {"picture cut short", std::vector<uint8_t>(data.begin(), data.begin() + data.size() / 2),
       "Premature end of JPEG file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string colour = ErrorOf([&] { DecodeJpeg(c.Stream); });
    const std::string palette = ErrorOf([&] { DecodeJpegPalette(c.Stream, 64); });
    EXPECT_NE(colour, "(no error)");
    EXPECT_FALSE(colour.empty());
    EXPECT_EQ(colour.rfind(c.Message, 0), 0u) << colour;
    EXPECT_EQ(palette, colour);
  }

  // Scrambled picture data: an error or a picture of the declared size, never a crash.
  std::vector<uint8_t> scrambled = data;
  for (size_t i = 2000; i < scrambled.size() - 2; i += 97)
    scrambled[i] ^= 0x5A;
  try {
    const Bitmap24 picture = DecodeJpeg(scrambled);
    EXPECT_EQ(picture.Width(), 600);
  } catch (const ZoduError&) {
  }
}

TEST(Jpeg, RefusesPicturesBeyondTheLimitsBeforeDecoding) {
  const std::vector<uint8_t> data = SamplePicture();
  const struct { int Width, Height; } refused[] = {{20000, 300}, {300, 16385}, {12000, 9000}};
  for (const auto& c : refused) {
    const std::vector<uint8_t> stream = WithDeclaredSize(data, c.Width, c.Height);
    const std::string expected = "The picture is too large to play (" + std::to_string(c.Width) +
                                 " x " + std::to_string(c.Height) + " pixels)";
    EXPECT_EQ(ErrorOf([&] { DecodeJpeg(stream); }), expected);
    EXPECT_EQ(ErrorOf([&] { DecodeJpegPalette(stream, 256); }), expected);
    const JpegSize size = ReadJpegSize(stream);
    EXPECT_EQ(size.Width, c.Width);
    EXPECT_EQ(size.Height, c.Height);
  }
  // At the side limit the size passes; the sample's data then runs out instead.
  const std::string atLimit = ErrorOf([&] { DecodeJpeg(WithDeclaredSize(data, 16384, 8)); });
  EXPECT_EQ(atLimit.find("too large"), std::string::npos) << atLimit;
}

TEST(Jpeg, WarningsOfMissingOrCorruptDataAreDamageNotGreyPixels) {
  const std::vector<uint8_t> data = SamplePicture();
  const std::vector<uint8_t> end = {0xFF, 0xD9};
  const std::vector<uint8_t> half(data.begin(), data.begin() + data.size() / 2);
  // Restart markers the sample does not have, in the middle of its data.
  std::vector<uint8_t> resync = data;
  resync[data.size() / 2] = 0xFF;
  resync[data.size() / 2 + 1] = 0xD3;
  const struct {
    const char* Name;
    std::vector<uint8_t> Stream;
    std::string Message;
  } cases[] = {
      {"data ends at an end marker", Spliced(half, end),
       "Corrupt JPEG data: premature end of data segment"},
      {"data runs out", half, "Premature end of JPEG file"},
      {"a header larger than the data", WithDeclaredSize(data, 1200, 800),
       "Corrupt JPEG data: premature end of data segment"},
      {"a restart marker out of place", resync, "Corrupt JPEG data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string colour = ErrorOf([&] { DecodeJpeg(c.Stream); });
    EXPECT_EQ(colour.rfind(c.Message, 0), 0u) << colour;
    EXPECT_EQ(ErrorOf([&] { DecodeJpegPalette(c.Stream, 64); }), colour);
  }

  // Bytes between the last scan and the end marker are reported by the
  // decoder as corrupt, but every pixel is there: the picture stands.
  std::vector<uint8_t> padded(data.begin(), data.end() - 2);
  padded.insert(padded.end(), {0x00, 0x11, 0x22, 0xFF, 0xD9});
  EXPECT_EQ(DecodeJpeg(padded), DecodeJpeg(data));
}

TEST(Jpeg, RefusesAHeaderLargerThanItsStreamCouldHold) {
  const std::vector<uint8_t> data = SamplePicture();
  // 10000 x 10000 pixels declared over the data of a 600 x 400 picture.
  const std::vector<uint8_t> stream = WithDeclaredSize(data, 10000, 10000);
  const std::string expected = "the header claims 10000 x 10000 pixels, more than " +
                               std::to_string(stream.size()) + " bytes of picture can hold";
  EXPECT_EQ(ErrorOf([&] { DecodeJpeg(stream); }), expected);
  EXPECT_EQ(ErrorOf([&] { DecodeJpegPalette(stream, 256); }), expected);

  // At the bound exactly a header passes, one byte short or one row more it
  // is refused; small pictures pass at any length.
  constexpr int64_t atBound = 4096 * 4096 / MaxPixelsPerStreamByte;
  EXPECT_NO_THROW(CheckStreamHoldsPicture(4096, 4096, atBound));
  EXPECT_THROW(CheckStreamHoldsPicture(4096, 4096, atBound - 1), ZoduError);
  EXPECT_THROW(CheckStreamHoldsPicture(4096, 4097, atBound), ZoduError);
  EXPECT_NO_THROW(CheckStreamHoldsPicture(2048, 2048, 10));
  EXPECT_THROW(CheckStreamHoldsPicture(2048, 2049, 10), ZoduError);
}

TEST(Jpeg, FlatPicturesCodedAsTightlyAsTheCompressorCanStillDecode) {
  // A flat colour is the most a real stream packs into a byte; pictures
  // beyond the size taken at any length show the bound leaves them room.
  const struct {
    const char* Name;
    bool Colour;
    fixtures::JpegOptions Options;
  } cases[] = {
      {"grey, fitted tables", false, {.Optimize = true}},
      {"grey, progressive", false, {.Optimize = true, .Progressive = true}},
      {"colour, fitted tables", true, {.Optimize = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> flat = fixtures::FlatJpeg(3000, 2000, c.Colour, c.Options);
    // Over 100 pixels a byte: a fifth of the bound or more.
    EXPECT_GT(3000 * 2000 / static_cast<int64_t>(flat.size()), 100);
    const Bitmap24 picture = DecodeJpeg(flat);
    ASSERT_EQ(picture.Width(), 3000);
    ExpectNear(picture.Pixel(1500, 1000), RGBPixel(128, 128, 128), 2, c.Name);
  }
}

TEST(Jpeg, DecodesPrintersInksToColour) {
  // White paper, each process ink, a mix and black: what the inks print.
  const std::vector<fixtures::Inks> tiles = {{0, 0, 0, 0},     {255, 0, 0, 0}, {0, 255, 0, 0},
                                             {0, 0, 255, 0},   {0, 0, 0, 255}, {0, 128, 255, 0},
                                             {64, 64, 64, 128}};
  const uint32_t expected[] = {
      RGBPixel(255, 255, 255), RGBPixel(0, 255, 255), RGBPixel(255, 0, 255), RGBPixel(255, 255, 0),
      RGBPixel(0, 0, 0),       RGBPixel(255, 127, 0), RGBPixel(96, 96, 96)};
  const struct {
    const char* Name;
    J_COLOR_SPACE Stored;
    bool Adobe;
  } cases[] = {
      {"CMYK with the Adobe marker (inverted)", JCS_CMYK, true},
      {"CMYK without a marker", JCS_CMYK, false},
      {"YCCK", JCS_YCCK, true},
  };
  constexpr int Side = 16;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> stream = fixtures::InkJpeg(
        tiles, Side, {.Stored = c.Stored, .AdobeMarker = c.Adobe, .Quality = 100});
    const Bitmap24 picture = DecodeJpeg(stream);
    ASSERT_EQ(picture.Width(), Side * static_cast<int>(tiles.size()));
    ASSERT_EQ(picture.Height(), Side);
    for (size_t i = 0; i < tiles.size(); ++i) {
      const uint32_t centre = picture.Pixel(static_cast<int>(i) * Side + Side / 2, Side / 2);
      EXPECT_EQ(centre >> 24, 0u);
      ExpectNear(centre, expected[i], 4, c.Name);
    }
  }
}
