// TDither: error-diffusion quantising of colours to channels that are
// multiples of 8, for screens of fewer than 24 bits. A new one carries no
// error; each colour it quantises carries its three errors (red, green,
// blue) on to the next. It never allocates and touches no other state.
#pragma once
#include <cstdint>

class TDither {
public:
  // color (0x00BBGGRR) quantised with the carried errors added; the new
  // errors carry on. Channels come out as multiples of 8, or 255.
  uint32_t Quantise(uint32_t color);

private:
  int32_t FErrorRed = 0;
  int32_t FErrorGreen = 0;
  int32_t FErrorBlue = 0;
};
