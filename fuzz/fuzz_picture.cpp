// Fuzzes the JPEG decoder with the bytes of a gift's picture: every failure
// must be a ZoduError, and a picture that decodes has the size its header gives.
// The Exif reader takes the same bytes: whatever they hold, it reads only
// inside them and gives one of the eight orientations, which the picture turns
// to with its sides swapped or kept.
#include <cstdint>
#include <span>

#include "gfx/exif.h"
#include "gfx/jpeg.h"
#include "util/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  const gfx::Orientation orientation = gfx::ExifOrientation(bytes);
  if (static_cast<int>(orientation) < 1 || static_cast<int>(orientation) > 8) __builtin_trap();
  try {
    gfx::Bitmap24 picture = gfx::DecodeJpeg(bytes);
    gfx::JpegSize header = gfx::ReadJpegSize(bytes);
    if (header.Width != picture.Width() || header.Height != picture.Height()) __builtin_trap();
    const gfx::Bitmap24 upright = gfx::TurnedUpright(picture, orientation);
    const bool swapped = gfx::SwapsSides(orientation);
    if (upright.Width() != (swapped ? picture.Height() : picture.Width()) ||
        upright.Height() != (swapped ? picture.Width() : picture.Height()))
      __builtin_trap();
  } catch (const ZoduError&) {
  }
  return 0;
}
