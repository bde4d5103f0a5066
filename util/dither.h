// DitherColor: error-diffusion quantising of colours to channels that are
// multiples of 8, for screens of fewer than 24 bits. It owns three carried
// errors (red, green, blue) and nothing else; they carry from call to call
// until the next reset. It never allocates and never touches any other state.
#pragma once
#include <cstdint>

// reset: clears the carried errors and returns color unchanged. Otherwise
// returns color (0x00BBGGRR) quantised with the carried errors added, and
// carries the new errors on. Channels come out as multiples of 8, or 255.
uint32_t DitherColor(uint32_t color, bool reset);
