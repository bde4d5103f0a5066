// JPEG streams the project's encoder does not write, made with libjpeg's own
// compressor for the decoder tests: pictures in printers' inks (CMYK, YCCK,
// with or without the Adobe marker) and flat pictures coded as tightly as the
// compressor can. A fixture that libjpeg refuses is a broken test: it aborts.
#pragma once
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace fixtures {

struct JpegOptions {
  J_COLOR_SPACE Stored = JCS_YCbCr; // the colour space inside the stream
  bool AdobeMarker = false;
  bool Optimize = false;    // Huffman tables fitted to the picture
  bool Progressive = false; // the compressor's standard progression
  int Quality = 95;
};

namespace detail {

[[noreturn]] inline void FixtureFailed(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  std::fprintf(stderr, "JPEG fixture: %s\n", text);
  std::abort();
}

// rows(y, row) fills one row of width x components samples.
template <class RowFill>
std::vector<uint8_t> Compress(int width, int height, int components, J_COLOR_SPACE input,
                              const JpegOptions& options, RowFill rows) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  error.error_exit = FixtureFailed;
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = input;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, options.Stored);
  info.write_Adobe_marker = options.AdobeMarker;
  info.optimize_coding = options.Optimize;
  jpeg_set_quality(&info, options.Quality, TRUE);
  if (options.Progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  while (info.next_scanline < info.image_height) {
    rows(static_cast<int>(info.next_scanline), row.data());
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

} // namespace detail

// Cyan, magenta, yellow and black amounts, 0 = no ink, 255 = full.
using Inks = std::array<uint8_t, 4>;

// A picture of square tiles side x side pixels, tiles.size() across and one
// down, each in its inks. With the Adobe marker the inks are stored inverted,
// as the writers of such files store them; without it, as they are.
inline std::vector<uint8_t> InkJpeg(const std::vector<Inks>& tiles, int side,
                                    const JpegOptions& options) {
  const int width = side * static_cast<int>(tiles.size());
  return detail::Compress(width, side, 4, JCS_CMYK, options, [&](int, uint8_t* row) {
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 4; ++k) {
        const uint8_t ink = tiles[static_cast<size_t>(x / side)][k];
        row[4 * x + k] = options.AdobeMarker ? static_cast<uint8_t>(255 - ink) : ink;
      }
  });
}

// A picture of one grey level, in one component or three.
inline std::vector<uint8_t> FlatJpeg(int width, int height, bool colour,
                                     const JpegOptions& options) {
  JpegOptions o = options;
  o.Stored = colour ? JCS_YCbCr : JCS_GRAYSCALE;
  return detail::Compress(width, height, colour ? 3 : 1, colour ? JCS_RGB : JCS_GRAYSCALE, o,
                          [&](int, uint8_t* row) {
                            for (int i = 0; i < width * (colour ? 3 : 1); ++i)
                              row[i] = 128;
                          });
}

} // namespace fixtures
