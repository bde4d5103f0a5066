#include "util/dither.h"

namespace {

int32_t ErrorRed = 0;
int32_t ErrorGreen = 0;
int32_t ErrorBlue = 0;

// v lies in -4 .. 258: a channel plus an error of -4 .. 3. Nearest multiple
// of 8 with halves rounded up; v + 4 >= 0, so plain division is the floor.
uint32_t Quantise(int32_t channel, int32_t& error) {
  const int32_t v = channel + error;
  int32_t q = (v + 4) / 8 * 8;
  if (q > 255) q = 255;
  error = v - q;
  return static_cast<uint32_t>(q);
}

} // namespace

uint32_t DitherColor(uint32_t color, bool reset) {
  if (reset) {
    ErrorRed = ErrorGreen = ErrorBlue = 0;
    return color;
  }
  const uint32_t red = Quantise(static_cast<int32_t>(color & 0xFF), ErrorRed);
  const uint32_t green = Quantise(static_cast<int32_t>((color >> 8) & 0xFF), ErrorGreen);
  const uint32_t blue = Quantise(static_cast<int32_t>((color >> 16) & 0xFF), ErrorBlue);
  return red | (green << 8) | (blue << 16);
}
