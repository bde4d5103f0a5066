// Fuzzes the JPEG decoder with the bytes of a gift's picture: every failure
// must be a ZoduError, and a picture that decodes has the size its header gives.
#include <cstdint>
#include <span>

#include "gfx/jpeg.h"
#include "util/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  try {
    gfx::Bitmap24 picture = gfx::DecodeJpeg(bytes);
    gfx::JpegSize header = gfx::ReadJpegSize(bytes);
    if (header.Width != picture.Width() || header.Height != picture.Height()) __builtin_trap();
  } catch (const ZoduError&) {
  }
  return 0;
}
