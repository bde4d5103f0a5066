// Small bitmaps written as text for the raster tests: '#' is a black (marked)
// pixel, '.' a white (empty) one; colour pictures drawn by a seeded generator.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/mono_bitmap.h"

namespace fixtures {

inline gfx::MonoBitmap MonoFromText(const std::vector<std::string>& rows) {
  gfx::MonoBitmap mono(rows.empty() ? 0 : static_cast<int>(rows[0].size()),
                       static_cast<int>(rows.size()));
  for (int y = 0; y < mono.Height(); ++y)
    for (int x = 0; x < mono.Width(); ++x)
      mono.SetBit(x, y, rows[y][x] != '#');
  return mono;
}

inline std::vector<std::string> MonoToText(const gfx::MonoBitmap& mono) {
  std::vector<std::string> rows;
  for (int y = 0; y < mono.Height(); ++y) {
    std::string row;
    for (int x = 0; x < mono.Width(); ++x)
      row += mono.Bit(x, y) ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// Rows of a colour bitmap as text: '#' where the pixel equals ink, '.' elsewhere.
inline std::vector<std::string> InkToText(const gfx::Bitmap& bitmap, uint32_t ink) {
  std::vector<std::string> rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::string row;
    for (int x = 0; x < bitmap.Width(); ++x)
      row += bitmap.Pixel(x, y) == ink ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

inline gfx::Bitmap RandomBitmap(std::mt19937& random, int width, int height) {
  gfx::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, random() & 0x00FFFFFF);
  return bitmap;
}

inline gfx::MonoBitmap RandomMono(std::mt19937& random, int width, int height) {
  gfx::MonoBitmap mono(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      mono.SetBit(x, y, random() & 1);
  return mono;
}

} // namespace fixtures
