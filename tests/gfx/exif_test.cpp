#include "gfx/exif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/jpeg.h"
#include "tests/gfx/exif_fixtures.h"

using namespace gfx;

namespace {

using fixtures::ExifEntry;
using fixtures::OrientationTag;

std::vector<uint8_t> SmallJpeg() {
  Bitmap24 picture(8, 8);
  return EncodeJpeg(picture, 90);
}

int OrientationOf(std::span<const uint8_t> bytes) {
  // A copy of exactly the bytes, so that a read past them is caught by the
  // address sanitizer rather than landing in the rest of a larger buffer.
  const std::vector<uint8_t> exact(bytes.begin(), bytes.end());
  return static_cast<int>(ExifOrientation(exact));
}

TEST(ExifOrientation, ReadsEveryValueInBothByteOrders) {
  const std::vector<uint8_t> jpeg = SmallJpeg();
  for (bool little : {true, false})
    for (uint16_t value = 1; value <= 8; ++value)
      EXPECT_EQ(OrientationOf(fixtures::WithExif(jpeg, fixtures::OrientationTiff(little, value))),
                value)
          << (little ? "II " : "MM ") << value;
}

// Anything but one good short in a whole first directory is the upright picture.
TEST(ExifOrientation, IsUprightWhenTheBlockIsAbsentDamagedOrOdd) {
  const std::vector<uint8_t> jpeg = SmallJpeg();
  const std::vector<uint8_t> good = fixtures::OrientationTiff(false, 6);
  std::vector<uint8_t> farDirectory = good;
  farDirectory[4] = 0x7F; // the first directory far past the block's end
  std::vector<uint8_t> directoryAtEnd = good;
  directoryAtEnd[7] = static_cast<uint8_t>(good.size() - 1); // its count cut in half
  std::vector<uint8_t> moreEntries = good;
  moreEntries[9] = 40; // 40 entries claimed, 4 held
  std::vector<uint8_t> badOrder = good;
  badOrder[1] = 'I';
  std::vector<uint8_t> badMagic = good;
  badMagic[3] = 43;
  const std::string xmpName = "http://ns.adobe.com/xap/1.0/";
  const std::vector<uint8_t> xmp(xmpName.c_str(), xmpName.c_str() + xmpName.size() + 1);
  const struct {
    const char* What;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"no Exif block", jpeg},
      {"not a JPEG", good},
      {"nothing", {}},
      {"value 0", fixtures::WithExif(jpeg, fixtures::OrientationTiff(true, 0))},
      {"value 9", fixtures::WithExif(jpeg, fixtures::OrientationTiff(true, 9))},
      {"held as a long",
       fixtures::WithExif(jpeg, fixtures::Tiff(true, {{OrientationTag, 4, 1, 6}}))},
      {"two shorts", fixtures::WithExif(jpeg, fixtures::Tiff(true, {{OrientationTag, 3, 2, 6}}))},
      {"no orientation tag", fixtures::WithExif(jpeg, fixtures::Tiff(true, {{0x0100, 4, 1, 6}}))},
      {"directory past the end", fixtures::WithExif(jpeg, farDirectory)},
      {"directory count cut off", fixtures::WithExif(jpeg, directoryAtEnd)},
      {"entries past the end", fixtures::WithExif(jpeg, moreEntries)},
      {"TIFF header cut short",
       fixtures::WithExif(jpeg, std::vector<uint8_t>(good.begin(), good.begin() + 6))},
      {"unknown byte order", fixtures::WithExif(jpeg, badOrder)},
      {"not TIFF", fixtures::WithExif(jpeg, badMagic)},
      {"segment longer than the stream", fixtures::WithExif(jpeg, good, 0xFFFF)},
      {"segment too short for its name", fixtures::WithExif(jpeg, good, 4)},
      {"a damaged block before a good one",
       fixtures::WithExif(fixtures::WithExif(jpeg, fixtures::OrientationTiff(true, 3)),
                          moreEntries)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OrientationOf(c.Bytes), 1) << c.What;

  // The block is found among other segments, after the encoder's JFIF header
  // and behind an APP1 segment of another kind; the first Exif block counts.
  std::vector<uint8_t> afterJfif(jpeg.begin(), jpeg.begin() + 20);
  ASSERT_EQ(afterJfif[3], 0xE0);
  const std::vector<uint8_t> exif = fixtures::WithExif(jpeg, good);
  afterJfif.insert(afterJfif.end(), exif.begin() + 2, exif.begin() + 2 + 4 + 6 + good.size());
  afterJfif.insert(afterJfif.end(), jpeg.begin() + 20, jpeg.end());
  EXPECT_EQ(OrientationOf(afterJfif), 6);
  EXPECT_EQ(OrientationOf(fixtures::WithApp1(exif, xmp)), 6);
  EXPECT_EQ(OrientationOf(fixtures::WithExif(
                fixtures::WithExif(jpeg, fixtures::OrientationTiff(true, 3)), good)),
            6);
}

// Every stream cut short inside its Exif block reads as upright, without a
// read past its end; cut after the block, as the block says.
TEST(ExifOrientation, EveryCutOfTheBlockStaysInsideTheStream) {
  const std::vector<uint8_t> jpeg = SmallJpeg();
  for (bool little : {true, false}) {
    const std::vector<uint8_t> tiff = fixtures::OrientationTiff(little, 8);
    const std::vector<uint8_t> whole = fixtures::WithExif(jpeg, tiff);
    const size_t blockEnd = 2 + 4 + 6 + tiff.size();
    for (size_t size = 0; size <= blockEnd + 30; ++size)
      EXPECT_EQ(OrientationOf(std::span<const uint8_t>(whole.data(), size)),
                size < blockEnd ? 1 : 8)
          << size;
  }
}

// A picture of six pixels, "ABC" over "DEF", and each orientation's upright
// picture written out: where the stored first row and first column belong.
TEST(TurnedUpright, MovesEveryPixelWhereItsOrientationPutsIt) {
  Bitmap24 stored(3, 2);
  const std::string labels = "ABCDEF";
  for (int i = 0; i < 6; ++i)
    stored.SetPixel(i % 3, i / 3, static_cast<uint32_t>(labels[i]) * 0x010101);
  auto text = [](const Bitmap24& b) {
    std::string rows;
    for (int y = 0; y < b.Height(); ++y) {
      if (y) rows += '/';
      for (int x = 0; x < b.Width(); ++x)
        rows += static_cast<char>(b.Pixel(x, y) & 0xFF);
    }
    return rows;
  };
  const char* const expected[] = {
      "ABC/DEF",  // 1 as stored
      "CBA/FED",  // 2 the first column on the right
      "FED/CBA",  // 3 the first row at the bottom, the first column on the right
      "DEF/ABC",  // 4 the first row at the bottom
      "AD/BE/CF", // 5 the first row on the left, the first column at the top
      "DA/EB/FC", // 6 the first row on the right, the first column at the top
      "FC/EB/DA", // 7 the first row on the right, the first column at the bottom
      "CF/BE/AD", // 8 the first row on the left, the first column at the bottom
  };
  for (int value = 1; value <= 8; ++value) {
    const Bitmap24 upright = TurnedUpright(stored, static_cast<Orientation>(value));
    EXPECT_EQ(text(upright), expected[value - 1]) << value;
    // Every colour byte is kept, not just the one the label shows.
    for (int y = 0; y < upright.Height(); ++y)
      for (int x = 0; x < upright.Width(); ++x)
        EXPECT_EQ(upright.Pixel(x, y), (upright.Pixel(x, y) & 0xFF) * 0x010101) << value;
  }
}

// On a picture of many tiles, ragged at the right and the bottom, each move
// undone by its inverse gives back every pixel, and two quarter turns are a half turn.
TEST(TurnedUpright, KeepsEveryPixelOfALargePictureExactly) {
  Bitmap24 stored(131, 70);
  for (int y = 0; y < stored.Height(); ++y)
    for (int x = 0; x < stored.Width(); ++x)
      stored.SetPixel(x, y, static_cast<uint32_t>(y * stored.Width() + x));
  const int inverse[] = {0, 1, 2, 3, 4, 5, 8, 7, 6};
  for (int value = 1; value <= 8; ++value) {
    const Bitmap24 upright = TurnedUpright(stored, static_cast<Orientation>(value));
    EXPECT_EQ(upright.Width(), value >= 5 ? 70 : 131) << value;
    EXPECT_EQ(TurnedUpright(upright, static_cast<Orientation>(inverse[value])), stored) << value;
  }
  const Bitmap24 quarter = TurnedUpright(stored, Orientation::QuarterClockwise);
  EXPECT_EQ(TurnedUpright(quarter, Orientation::QuarterClockwise),
            TurnedUpright(stored, Orientation::HalfTurn));
  // A mirror and a quarter turn are the two moves across a diagonal.
  EXPECT_EQ(TurnedUpright(TurnedUpright(stored, Orientation::MirrorTopBottom),
                          Orientation::QuarterClockwise),
            TurnedUpright(stored, Orientation::Transpose));
  EXPECT_EQ(
      TurnedUpright(TurnedUpright(stored, Orientation::MirrorSides), Orientation::QuarterClockwise),
      TurnedUpright(stored, Orientation::Transverse));
}

} // namespace
