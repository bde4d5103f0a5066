#include "util/dither.h"

namespace {

// v lies in -4 .. 258: a channel plus an error of -4 .. 3. Nearest multiple
// of 8 with halves rounded up; v + 4 >= 0, so plain division is the floor.
uint32_t QuantiseChannel(int32_t channel, int32_t& error) {
  const int32_t v = channel + error;
  int32_t q = (v + 4) / 8 * 8;
  if (q > 255) q = 255;
  error = v - q;
  return static_cast<uint32_t>(q);
}

} // namespace

uint32_t TDither::Quantise(uint32_t color) {
  const uint32_t red = QuantiseChannel(static_cast<int32_t>(color & 0xFF), FErrorRed);
  const uint32_t green = QuantiseChannel(static_cast<int32_t>((color >> 8) & 0xFF), FErrorGreen);
  const uint32_t blue = QuantiseChannel(static_cast<int32_t>((color >> 16) & 0xFF), FErrorBlue);
  return red | (green << 8) | (blue << 16);
}
