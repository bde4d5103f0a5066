// TSprite: the painter of run-length sprites of one byte per pixel. It owns
// its mode (adding signed brightness offsets, or palette colours), its
// transparent value and its palette; it encodes one-byte pictures into sprite
// data and draws sprite data onto a colour bitmap, clipped. It never writes
// outside the bitmap or the clip, and never reads beyond the data it encoded.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"

// Sprite data, row after row: a 4-byte row header (the row record's byte
// length), then runs, each a 4-byte header (low 16 bits the length in pixels,
// high 16 bits 1 transparent or 2 drawn) and, for a drawn run, one byte per
// pixel. Rows shorter than 64 KiB keep the high 16 bits of their header 0; a
// longer row (a very wide piece) carries its length in all 32 bits instead of
// wrapping.
using TSpriteData = std::vector<uint8_t>;

class TSprite {
public:
  static constexpr uint16_t TransparentRun = 1;
  static constexpr uint16_t DrawnRun = 2;

  TSprite(bool addMode, uint8_t transparent) : AddMode(addMode), Transparent(transparent) {}

  // Entries 0 .. 254 of palette (pixels 0x00RRGGBB); entry 255 stays black.
  void SetPalette(std::span<const uint32_t> palette);

  // Encodes height rows of width pixels, each row sourceRowLength bytes after
  // the previous one, into target (replaced); returns the byte count.
  size_t EncodeSprite(int width, int height, TSpriteData& target, const uint8_t* source,
                      int sourceRowLength) const;

  // Paints the sprite with its top-left at (x, y), limited to the bitmap and,
  // when given, to clip.
  void DrawSprite(const TSpriteData& data, gfx::Bitmap& bitmap, int x, int y, int width, int height,
                  const gfx::Rect* clip) const;

  bool AddMode;
  uint8_t Transparent;
  std::array<uint32_t, 256> Palette{};
};
