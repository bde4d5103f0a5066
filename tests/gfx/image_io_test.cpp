#include "gfx/image_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "fixtures.h"
#include "util/error.h"

using namespace gfx;

namespace {

std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("ZODU_TEST_TMP");
  const std::filesystem::path base = dir ? dir : std::string(ZODU_BINARY_DIR) + "/tests/tmp";
  std::filesystem::create_directories(base);
  return (base / name).string();
}

} // namespace

TEST(ImageIo, PngKeepsEveryPixelThroughMemoryAndFiles) {
  std::mt19937 random(17);
  const Bitmap picture = fixtures::RandomBitmap(random, 17, 9);
  EXPECT_EQ(DecodePng(EncodePng(picture)), picture);

  const std::string path = TempPath("gfx_round_trip.png");
  SavePng(picture, path);
  EXPECT_EQ(LoadPng(path), picture);
  std::filesystem::remove(path);
}

TEST(ImageIo, DamagedOrMissingFilesGiveAnError) {
  const std::vector<uint8_t> text{'n', 'o', 't', ' ', 'p', 'n', 'g'};
  EXPECT_THROW(DecodePng(text), ZoduError);
  std::vector<uint8_t> png = EncodePng(Bitmap(40, 40));
  png.resize(png.size() / 2);
  EXPECT_THROW(DecodePng(png), ZoduError);
  EXPECT_THROW(EncodePng(Bitmap()), ZoduError);

  const std::string missing = TempPath("no_such_dir/none.png");
  try {
    LoadPng(missing);
    ADD_FAILURE() << "no error";
  } catch (const ZoduError& error) {
    EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
  }
  EXPECT_THROW(SavePng(Bitmap(1, 1), missing), ZoduError);
}

TEST(ImageIo, PpmIsAHeaderAndThreeBytesPerPixel) {
  Bitmap picture(2, 1);
  picture.SetPixel(0, 0, 0x00010203);
  picture.SetPixel(1, 0, 0x00FFFEFD);
  const std::string header = "P6\n2 1\n255\n";
  std::vector<uint8_t> expected(header.begin(), header.end());
  for (uint8_t b : {0x01, 0x02, 0x03, 0xFF, 0xFE, 0xFD})
    expected.push_back(b);
  EXPECT_EQ(EncodePpm(picture), expected);

  const std::string path = TempPath("gfx_picture.ppm");
  SavePpm(picture, path);
  EXPECT_EQ(ReadFileBytes(path), expected);
  std::filesystem::remove(path);
}
