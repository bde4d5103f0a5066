// Picture files for tests and tools: PNG writing and reading (golden images),
// binary PPM writing, and whole-file byte transfer. Readers check the declared
// size against the player's limits before allocating pixels; every failure is
// a ZoduError naming the file or the codec's reason; nothing is printed.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/bitmap.h"

namespace gfx {

// An opaque 8-bit RGB PNG of the bitmap; throws on an empty bitmap.
std::vector<uint8_t> EncodePng(const Bitmap& bitmap);
// Any PNG, converted to colour; an alpha channel is dropped.
Bitmap DecodePng(std::span<const uint8_t> data);

// Binary PPM (P6): "P6\n<width> <height>\n255\n" and three bytes per pixel.
std::vector<uint8_t> EncodePpm(const Bitmap& bitmap);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
// Creates or replaces the file.
void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);

void SavePng(const Bitmap& bitmap, const std::string& path);
Bitmap LoadPng(const std::string& path);
void SavePpm(const Bitmap& bitmap, const std::string& path);

} // namespace gfx
