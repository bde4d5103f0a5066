#include "util/resources.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/error.h"

namespace {

uint32_t Le16(std::span<const uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}
uint32_t Le32(std::span<const uint8_t> b, std::size_t at) {
  return Le16(b, at) | (Le16(b, at + 2) << 16);
}
uint32_t Be16(std::span<const uint8_t> b, std::size_t at) {
  return (b[at] << 8) | b[at + 1];
}
std::string Tag(std::span<const uint8_t> b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

std::vector<uint8_t> ReadBuildFile(const std::string& name) {
  std::ifstream file(std::string(ZODU_BINARY_DIR) + "/assets/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ResourcesTest, LookupIgnoresTheCaseOfNameAndType) {
  const std::span<const uint8_t> exact = FindResource("WAVE1", "WAVDATA");
  ASSERT_FALSE(exact.empty());
  for (const auto& [name, type] :
       {std::pair{"Wave1", "WAVDATA"}, {"wave1", "wavdata"}, {"wAvE1", "WavData"}}) {
    const std::span<const uint8_t> found = FindResource(name, type);
    EXPECT_EQ(found.data(), exact.data()) << name << " " << type;
    EXPECT_EQ(found.size(), exact.size()) << name << " " << type;
  }
  EXPECT_FALSE(FindResource("solid", "jpg").empty());
}

TEST(ResourcesTest, NameAndTypeMustBothMatchWhole) {
  EXPECT_TRUE(FindResource("WAVE1", "JPG").empty());
  EXPECT_TRUE(FindResource("SOLID", "WAVDATA").empty());
  EXPECT_TRUE(FindResource("WAVE", "WAVDATA").empty());
  EXPECT_TRUE(FindResource("WAVE10", "WAVDATA").empty());
  EXPECT_TRUE(FindResource("WAVE6", "WAVDATA").empty());
  EXPECT_TRUE(FindResource("", "").empty());
}

TEST(ResourcesTest, LoadFillsTheStreamWithTheWholeResource) {
  std::vector<uint8_t> stream = {1, 2, 3};
  LoadResourceStream("Solid", "Jpg", stream);
  const std::span<const uint8_t> bytes = FindResource("SOLID", "JPG");
  EXPECT_EQ(stream, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST(ResourcesTest, MissingResourceNamesItAndLeavesTheStream) {
  std::vector<uint8_t> stream = {7, 8, 9};
  try {
    LoadResourceStream("NOSUCH", "JPG", stream);
    FAIL() << "no error for a missing resource";
  } catch (const ZoduError& error) {
    EXPECT_STREQ(error.what(), "Can't load resource: NOSUCH");
  }
  EXPECT_EQ(stream, (std::vector<uint8_t>{7, 8, 9}));
}

// The table embeds exactly the bytes the generators wrote.
TEST(ResourcesTest, EmbeddedBytesAreTheGeneratedFiles) {
  const std::pair<const char*, const char*> files[] = {
      {"WAVE1", "wave1.wav"}, {"WAVE2", "wave2.wav"}, {"WAVE3", "wave3.wav"},
      {"WAVE4", "wave4.wav"}, {"WAVE5", "wave5.wav"},
  };
  for (const auto& [name, file] : files) {
    const std::span<const uint8_t> bytes = FindResource(name, "WAVDATA");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), ReadBuildFile(file)) << name;
  }
  const std::span<const uint8_t> solid = FindResource("SOLID", "JPG");
  EXPECT_EQ(std::vector<uint8_t>(solid.begin(), solid.end()), ReadBuildFile("solid.jpg"));
}

TEST(ResourcesTest, WavesArePlayableEightBitMonoPcm) {
  struct Expected {
    const char* Name;
    uint32_t Rate;
    uint32_t Samples; // round(rate x seconds)
  };
  const Expected waves[] = {
      {"WAVE1", 11025, 992},   // 0.09 s
      {"WAVE2", 22050, 82247}, // 3.73 s
      {"WAVE3", 11025, 24696}, // 2.24 s
      {"WAVE4", 11025, 2536},  // 0.23 s
      {"WAVE5", 11025, 7828},  // 0.71 s
  };
  for (const Expected& wave : waves) {
    SCOPED_TRACE(wave.Name);
    const std::span<const uint8_t> b = FindResource(wave.Name, "WAVDATA");
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(Le32(b, 16), 16u);
    EXPECT_EQ(Le16(b, 20), 1u); // PCM
    EXPECT_EQ(Le16(b, 22), 1u); // mono
    EXPECT_EQ(Le32(b, 24), wave.Rate);
    EXPECT_EQ(Le32(b, 28), wave.Rate); // bytes per second
    EXPECT_EQ(Le16(b, 32), 1u);        // block alignment
    EXPECT_EQ(Le16(b, 34), 8u);
    EXPECT_EQ(Tag(b, 36), "data");
    const uint32_t samples = Le32(b, 40);
    EXPECT_EQ(samples, wave.Samples);
    // The data chunk fills the file, padded to an even size.
    ASSERT_EQ(b.size(), 44u + samples + (samples & 1));

    const std::span<const uint8_t> data = b.subspan(44, samples);
    int lowest = 255, highest = 0;
    for (uint8_t sample : data) {
      lowest = std::min<int>(lowest, sample);
      highest = std::max<int>(highest, sample);
    }
    // Clearly audible, yet never touching the ends of the range (no clipping).
    EXPECT_GT(highest - lowest, 64);
    EXPECT_GT(lowest, 0);
    EXPECT_LT(highest, 255);
    // Faded in and out around silence (128), so nothing pops.
    EXPECT_NEAR(data.front(), 128, 2);
    EXPECT_NEAR(data.back(), 128, 2);
  }
}

// The wood texture is a baseline JPEG of 96 x 96 pixels in three components.
TEST(ResourcesTest, SolidIsA96By96ColourJpeg) {
  const std::span<const uint8_t> b = FindResource("SOLID", "JPG");
  ASSERT_GE(b.size(), 4u);
  EXPECT_EQ(Be16(b, 0), 0xFFD8u);            // start of image
  EXPECT_EQ(Be16(b, b.size() - 2), 0xFFD9u); // end of image
  std::size_t at = 2;
  bool foundFrame = false;
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    const uint8_t marker = b[at + 1];
    const uint32_t length = Be16(b, at + 2);
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      ASSERT_LE(at + 2 + length, b.size());
      EXPECT_EQ(b[at + 4], 8u);        // bits per sample
      EXPECT_EQ(Be16(b, at + 5), 96u); // height
      EXPECT_EQ(Be16(b, at + 7), 96u); // width
      EXPECT_EQ(b[at + 9], 3u);        // components
      foundFrame = true;
      break;
    }
    ASSERT_NE(marker, 0xDA) << "scan data before any frame header";
    at += 2 + length;
  }
  EXPECT_TRUE(foundFrame);
}

} // namespace
