#include "gfx/image_io.h"

#include <cstdio>
#include <memory>

#include <png.h>

#include "gfx/jpeg.h"
#include "util/error.h"

namespace gfx {

namespace {

std::vector<uint8_t> PackedRgb(const Bitmap& bitmap) {
  std::vector<uint8_t> rgb(static_cast<size_t>(bitmap.Width()) * bitmap.Height() * 3);
  uint8_t* out = rgb.data();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint32_t* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      *out++ = static_cast<uint8_t>(row[x] >> 16);
      *out++ = static_cast<uint8_t>(row[x] >> 8);
      *out++ = static_cast<uint8_t>(row[x]);
    }
  }
  return rgb;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::vector<uint8_t> EncodePng(const Bitmap& bitmap) {
  if (bitmap.IsEmpty()) throw ZoduError("An empty picture cannot be written as PNG");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.Width());
  image.height = static_cast<png_uint_32>(bitmap.Height());
  image.format = PNG_FORMAT_RGB;
  const std::vector<uint8_t> rgb = PackedRgb(bitmap);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
    throw ZoduError(std::string("PNG writing failed: ") + image.message);
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
    throw ZoduError(std::string("PNG writing failed: ") + image.message);
  bytes.resize(size);
  return bytes;
}

Bitmap DecodePng(std::span<const uint8_t> data) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
    throw ZoduError(std::string("PNG reading failed: ") + image.message);
  const int64_t width = image.width, height = image.height;
  try {
    CheckPictureSize(width, height);
  } catch (...) {
    png_image_free(&image);
    throw;
  }
  image.format = PNG_FORMAT_BGRA; // in memory the bytes of a 0x00RRGGBB pixel, plus alpha
  Bitmap out(static_cast<int>(width), static_cast<int>(height));
  if (!png_image_finish_read(&image, nullptr, out.Bits(), 0, nullptr))
    throw ZoduError(std::string("PNG reading failed: ") + image.message);
  uint32_t* pixels = out.Bits();
  for (size_t i = 0; i < static_cast<size_t>(width * height); ++i)
    pixels[i] &= 0x00FFFFFF;
  return out;
}

std::vector<uint8_t> EncodePpm(const Bitmap& bitmap) {
  const std::string header =
      "P6\n" + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n255\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  const std::vector<uint8_t> rgb = PackedRgb(bitmap);
  bytes.insert(bytes.end(), rgb.begin(), rgb.end());
  return bytes;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw ZoduError("Cannot open " + path);
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  if (std::ferror(file.get())) throw ZoduError("Cannot read " + path);
  return bytes;
}

void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw ZoduError("Cannot create " + path);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  if (!written || std::fclose(file.release()) != 0) throw ZoduError("Cannot write " + path);
}

void SavePng(const Bitmap& bitmap, const std::string& path) {
  WriteFileBytes(path, EncodePng(bitmap));
}

Bitmap LoadPng(const std::string& path) {
  return DecodePng(ReadFileBytes(path));
}

void SavePpm(const Bitmap& bitmap, const std::string& path) {
  WriteFileBytes(path, EncodePpm(bitmap));
}

} // namespace gfx
