#include "gfx/jpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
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

// One marker segment of a stream's header.
struct Segment {
  uint8_t Code = 0;
  std::vector<uint8_t> Payload;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// The segments after the start marker, up to and with the first scan's header.
std::vector<Segment> HeaderSegments(const std::vector<uint8_t>& jpeg) {
  std::vector<Segment> segments;
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const uint8_t code = jpeg[at + 1];
    const size_t length = static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    segments.push_back({code, {jpeg.begin() + at + 4, jpeg.begin() + at + 2 + length}});
    if (code == 0xDA) return segments;
    at += 2 + length;
  }
  ADD_FAILURE() << "the header ends before a scan, at byte " << at;
  return segments;
}

// The start-of-frame markers present (0xC0 baseline, 0xC2 progressive, ...).
std::vector<uint8_t> FrameCodes(const std::vector<uint8_t>& jpeg) {
  std::vector<uint8_t> codes;
  for (const Segment& s : HeaderSegments(jpeg))
    if (s.Code >= 0xC0 && s.Code <= 0xCF && s.Code != 0xC4 && s.Code != 0xC8 && s.Code != 0xCC)
      codes.push_back(s.Code);
  return codes;
}

// The APPn and COM segments, in order.
std::vector<Segment> TextMarkers(const std::vector<uint8_t>& jpeg) {
  std::vector<Segment> markers;
  for (const Segment& s : HeaderSegments(jpeg))
    if ((s.Code >= 0xE0 && s.Code <= 0xEF) || s.Code == 0xFE) markers.push_back(s);
  return markers;
}

// A 75 x 45 picture of gradients, stripes and a hard edge in every channel
// (sides no block divides, so the edge blocks are partial), compressed by
// libjpeg as configure sets it up after the defaults; a comment and a colour
// profile chunk follow the encoder's own markers.
std::vector<uint8_t> Compressed(int components, J_COLOR_SPACE input,
                                const std::function<void(jpeg_compress_struct&)>& configure) {
  constexpr int Width = 75, Height = 45;
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  error.error_exit = fixtures::detail::FixtureFailed;
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = Width;
  info.image_height = Height;
  info.input_components = components;
  info.in_color_space = input;
  jpeg_set_defaults(&info);
  configure(info);
  jpeg_start_compress(&info, TRUE);
  const std::string comment = "made for the transcoding test";
  jpeg_write_marker(&info, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                    static_cast<unsigned>(comment.size()));
  const std::string profile = std::string("ICC_PROFILE\0\x01\x01", 14) + "not a real profile";
  jpeg_write_marker(&info, JPEG_APP0 + 2, reinterpret_cast<const JOCTET*>(profile.data()),
                    static_cast<unsigned>(profile.size()));
  std::vector<uint8_t> row(static_cast<size_t>(Width) * components);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < Width; ++x)
      for (int k = 0; k < components; ++k)
        row[static_cast<size_t>(x) * components + k] =
            static_cast<uint8_t>(x < 30 ? x * 8 + y * (k + 1)
                                        : (((x / 3 + y / 5 + k) % 2) ? 230 - 40 * k : 20 + 30 * k));
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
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

// A progressive or arithmetic-coded stream rewritten as baseline: the frame
// is baseline Huffman, the decoded pixels are those of the source to the last
// bit, and every APPn and COM marker is the source's, byte for byte. The
// colour spaces are those whose markers decide how they decode: a CMYK
// stream without the Adobe marker keeps its inks as they are only if the
// rewrite adds none.
TEST(Jpeg, TranscodingToBaselineKeepsEveryPixelAndMarker) {
  const auto progressive = [](jpeg_compress_struct& info) { jpeg_simple_progression(&info); };
  const auto arithmetic = [](jpeg_compress_struct& info) { info.arith_code = TRUE; };
  const auto inks = [](J_COLOR_SPACE stored, bool adobe) {
    return [=](jpeg_compress_struct& info) {
      jpeg_set_colorspace(&info, stored);
      info.write_Adobe_marker = adobe;
      jpeg_simple_progression(&info);
    };
  };
  const struct {
    const char* Name;
    int Components;
    J_COLOR_SPACE Input;
    std::function<void(jpeg_compress_struct&)> Configure;
    JpegCoding Coding;
  } cases[] = {
      {"colour, 2 x 2 chroma subsampling, progressive", 3, JCS_RGB, progressive, {true, false}},
      {"colour stored as RGB, progressive",
       3,
       JCS_RGB,
       [](jpeg_compress_struct& info) {
         jpeg_set_colorspace(&info, JCS_RGB);
         jpeg_simple_progression(&info);
       },
       {true, false}},
      {"colour with fitted tables and restarts, progressive",
       3,
       JCS_RGB,
       [](jpeg_compress_struct& info) {
         info.optimize_coding = TRUE;
         info.restart_in_rows = 1;
         jpeg_simple_progression(&info);
       },
       {true, false}},
      {"grey, progressive", 1, JCS_GRAYSCALE, progressive, {true, false}},
      {"CMYK with the Adobe marker, progressive", 4, JCS_CMYK, inks(JCS_CMYK, true), {true, false}},
      {"CMYK without a marker, progressive", 4, JCS_CMYK, inks(JCS_CMYK, false), {true, false}},
      {"YCCK, progressive", 4, JCS_CMYK, inks(JCS_YCCK, true), {true, false}},
      {"colour, arithmetic-coded", 3, JCS_RGB, arithmetic, {false, true}},
      {"colour, progressive and arithmetic-coded",
       3,
       JCS_RGB,
       [](jpeg_compress_struct& info) {
         info.arith_code = TRUE;
         jpeg_simple_progression(&info);
       },
       {true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> source = Compressed(c.Components, c.Input, c.Configure);
    const JpegCoding coding = ReadJpegCoding(source);
    EXPECT_EQ(coding.Progressive, c.Coding.Progressive);
    EXPECT_EQ(coding.Arithmetic, c.Coding.Arithmetic);

    const std::optional<std::vector<uint8_t>> baseline = TranscodeToBaseline(source);
    ASSERT_TRUE(baseline.has_value());
    EXPECT_EQ(FrameCodes(*baseline), std::vector<uint8_t>{0xC0});
    const JpegCoding rewritten = ReadJpegCoding(*baseline);
    EXPECT_FALSE(rewritten.Progressive);
    EXPECT_FALSE(rewritten.Arithmetic);
    const std::vector<Segment> markers = TextMarkers(source);
    EXPECT_GE(markers.size(), 2u) << "the comment and the profile chunk";
    EXPECT_TRUE(TextMarkers(*baseline) == markers);
    const Bitmap24 expected = DecodeJpeg(source);
    EXPECT_TRUE(DecodeJpeg(*baseline) == expected) << "the pixels changed";
  }

  // The progressive sample photo of 5312 x 2988 pixels.
  const std::vector<uint8_t> photo =
      ReadFileBytes(std::string(ZODU_SOURCE_DIR) + "/assets/seeding.jpg");
  ASSERT_TRUE(ReadJpegCoding(photo).Progressive);
  const std::optional<std::vector<uint8_t>> baseline = TranscodeToBaseline(photo);
  ASSERT_TRUE(baseline.has_value());
  EXPECT_EQ(FrameCodes(*baseline), std::vector<uint8_t>{0xC0});
  EXPECT_TRUE(TextMarkers(*baseline) == TextMarkers(photo));
  EXPECT_TRUE(DecodeJpeg(*baseline) == DecodeJpeg(photo)) << "the photo's pixels changed";
}

// A progression that leaves coefficients coarse decodes with the blocks
// smoothed, which a baseline stream of the same coefficients would not be:
// such a stream is left as it is. Streams the decoder refuses are refused
// alike, with its message and its kind of fault.
TEST(Jpeg, TranscodingLeavesCoarseProgressionsAloneAndRefusesWhatDoesNotDecode) {
  static const jpeg_scan_info dcOnly[] = {{3, {0, 1, 2}, 0, 0, 0, 0}};
  static const jpeg_scan_info lastBitMissing[] = {{3, {0, 1, 2}, 0, 0, 0, 0},
                                                  {1, {0}, 1, 63, 0, 1},
                                                  {1, {1}, 1, 63, 0, 0},
                                                  {1, {2}, 1, 63, 0, 0}};
  const struct {
    const char* Name;
    const jpeg_scan_info* Scans;
    int ScanCount;
  } coarse[] = {{"DC scans alone", dcOnly, 1},
                {"the last bit of the brightness' AC missing", lastBitMissing, 4}};
  for (const auto& c : coarse) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> source = Compressed(3, JCS_RGB, [&](jpeg_compress_struct& info) {
      info.scan_info = c.Scans;
      info.num_scans = c.ScanCount;
    });
    ASSERT_TRUE(ReadJpegCoding(source).Progressive);
    EXPECT_NO_THROW(DecodeJpeg(source));
    EXPECT_FALSE(TranscodeToBaseline(source).has_value());
  }

  const std::vector<uint8_t> progressive =
      Compressed(3, JCS_RGB, [](jpeg_compress_struct& info) { jpeg_simple_progression(&info); });
  const std::string text = "this is not a picture";
  const struct {
    const char* Name;
    std::vector<uint8_t> Stream;
    PictureFault Fault;
  } refused[] = {
      {"not a JPEG", std::vector<uint8_t>(text.begin(), text.end()), PictureFault::NotJpeg},
      {"cut short",
       std::vector<uint8_t>(progressive.begin(), progressive.begin() + progressive.size() * 2 / 3),
       PictureFault::CutShort},
      {"too large", WithDeclaredSize(progressive, 20000, 300), PictureFault::Damaged},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Name);
    const std::string decoded = ErrorOf([&] { DecodeJpeg(c.Stream); });
    try {
      TranscodeToBaseline(c.Stream);
      ADD_FAILURE() << "no error";
    } catch (const PictureError& error) {
      EXPECT_EQ(error.Fault, c.Fault);
      EXPECT_EQ(std::string(error.what()), decoded);
    } catch (const ZoduError& error) {
      EXPECT_EQ(std::string(error.what()), decoded);
      EXPECT_EQ(c.Fault, PictureFault::Damaged) << "a ZoduError only for the size limit";
    }
  }
}
