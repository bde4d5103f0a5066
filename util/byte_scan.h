// Scans along rows of bytes (piece maps, sprite pictures) a word or more at a
// time: the first or last byte that equals, or differs from, a given value
// within a half-open range, and the word tricks they are made of. They own
// nothing, never read outside the range they are given, and give exactly the
// answers of a byte-by-byte walk.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The word tricks below number the bytes of a loaded word from its low end.
static_assert(std::endian::native == std::endian::little,
              "the byte scans assume a little-endian machine");

namespace scan {

inline constexpr uint64_t OneInEveryByte = 0x0101010101010101ULL;
inline constexpr uint64_t HighBits = 0x8080808080808080ULL;
inline constexpr uint64_t LowSevenBits = 0x7F7F7F7F7F7F7F7FULL;

inline uint64_t Load64(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// 0x80 in exactly those bytes of word that are not 0 (no carry crosses a byte).
inline uint64_t NonZeroBytes(uint64_t word) {
  return (((word & LowSevenBits) + LowSevenBits) | word) & HighBits;
}

// How many bytes of word hold 0x80, for a word with no other bits set (as the
// masks above give): the bytes' top bits summed into the top byte, with no
// carry, and no call to a population count the baseline processor lacks.
inline int CountHighBits(uint64_t word) {
  return static_cast<int>(((word >> 7) * OneInEveryByte) >> 56);
}

// 0x80 in exactly those bytes of the eight at bytes that differ from value.
inline uint64_t OtherBytes(const uint8_t* bytes, uint8_t value) {
  return NonZeroBytes(Load64(bytes) ^ (OneInEveryByte * value));
}

#if defined(__SSE2__)
// Bit b set where bytes[b] == value, b = 0 .. 15.
inline unsigned EqualBits16(const uint8_t* bytes, uint8_t value) {
  const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(loaded, _mm_set1_epi8(static_cast<char>(value)))));
}
#endif

// The first x in from .. to - 1 with row[x] != value, or to: sixteen bytes a
// compare where the processor has one, then the lowest set byte of a word
// XOR value, which is its first byte that differs.
inline int FindOther(const uint8_t* row, int from, int to, uint8_t value) {
  int x = from;
#if defined(__SSE2__)
  for (; x + 16 <= to; x += 16)
    if (const unsigned other = ~EqualBits16(row + x, value) & 0xFFFF)
      return x + std::countr_zero(other);
#endif
  const uint64_t pattern = OneInEveryByte * value;
  for (; x + 8 <= to; x += 8)
    if (const uint64_t m = Load64(row + x) ^ pattern) return x + std::countr_zero(m) / 8;
  for (; x < to; ++x)
    if (row[x] != value) return x;
  return to;
}

// The first x in from .. to - 1 with row[x] == value, or to. The ranges of a
// fill are short, where an inline compare beats a call.
inline int FindEqual(const uint8_t* row, int from, int to, uint8_t value) {
#if defined(__SSE2__)
  int x = from;
  for (; x + 16 <= to; x += 16)
    if (const unsigned equal = EqualBits16(row + x, value)) return x + std::countr_zero(equal);
  for (; x < to; ++x)
    if (row[x] == value) return x;
  return to;
#else
  if (from >= to) return to;
  const void* hit = std::memchr(row + from, value, static_cast<size_t>(to - from));
  return hit ? static_cast<int>(static_cast<const uint8_t*>(hit) - row) : to;
#endif
}

// The last x in from .. to - 1 with row[x] != value, or from - 1.
inline int FindOtherBackward(const uint8_t* row, int from, int to, uint8_t value) {
  const uint64_t pattern = OneInEveryByte * value;
  int x = to;
  for (; x - 8 >= from; x -= 8)
    if (const uint64_t m = Load64(row + x - 8) ^ pattern)
      return x - 8 + (63 - std::countl_zero(m)) / 8;
  for (; x > from; --x)
    if (row[x - 1] != value) return x - 1;
  return from - 1;
}

} // namespace scan
