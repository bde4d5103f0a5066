#include "gfx/jpeg.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it names the warning codes.
#include <jerror.h>

#include "util/error.h"

namespace gfx {

namespace {

static_assert(std::endian::native == std::endian::little,
              "encoding reads B, G, R, X bytes straight from 0x00RRGGBB pixels");

// A progressive stream may declare any number of scans; a real picture needs a
// handful, and an endless one would keep the decoder busy for ever.
constexpr int MaxScans = 500;

// The decoder's error manager: errors jump back to the call that started the
// step, with the decoder's own message; so do the warnings that mean picture
// data is missing or wrong, which the decoder would otherwise paint grey.
// Other warnings are counted, never printed.
struct ErrorManager {
  jpeg_error_mgr Base; // first, so the decoder's pointer is also ours
  jpeg_progress_mgr Progress;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  PictureFault Fault = PictureFault::Damaged;
};

ErrorManager& ManagerOf(j_common_ptr info) {
  return *reinterpret_cast<ErrorManager*>(info->err);
}

PictureFault FaultOf(int code) {
  switch (code) {
  case JERR_NO_SOI:
    return PictureFault::NotJpeg;
  case JERR_INPUT_EOF:
  case JERR_INPUT_EMPTY:
  case JWRN_JPEG_EOF:
    return PictureFault::CutShort;
  case JERR_BAD_J_COLORSPACE:
  case JERR_CONVERSION_NOTIMPL:
  case JERR_NOT_COMPILED:
  case JERR_NOTIMPL:
  case JERR_BAD_PRECISION:
    return PictureFault::Unsupported;
  default:
    return PictureFault::Damaged;
  }
}

[[noreturn]] void OnError(j_common_ptr info) {
  ErrorManager& manager = ManagerOf(info);
  (*info->err->format_message)(info, manager.Message);
  manager.Fault = FaultOf(info->err->msg_code);
  std::longjmp(manager.Jump, 1);
}

// Extraneous bytes before a marker, an unknown JFIF revision or Adobe
// transform, odd scan parameters of a sequential stream and a bad colour
// profile leave every pixel decoded; these do not.
bool LosesPictureData(int code) {
  switch (code) {
  case JWRN_JPEG_EOF:
  case JWRN_HIT_MARKER:
  case JWRN_HUFF_BAD_CODE:
  case JWRN_ARITH_BAD_CODE:
  case JWRN_MUST_RESYNC:
  case JWRN_BOGUS_PROGRESSION:
    return true;
  default:
    return false;
  }
}

void OnMessage(j_common_ptr info, int level) {
  if (level >= 0) return; // trace messages
  ++info->err->num_warnings;
  if (LosesPictureData(info->err->msg_code)) OnError(info);
}

void OnProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= MaxScans) return;
  ErrorManager& manager = ManagerOf(info);
  std::snprintf(manager.Message, sizeof manager.Message,
                "The picture has too many scans (more than %d)", MaxScans);
  std::longjmp(manager.Jump, 1);
}

void InstallManager(ErrorManager& manager, jpeg_common_struct& info) {
  info.err = jpeg_std_error(&manager.Base);
  manager.Base.error_exit = OnError;
  manager.Base.emit_message = OnMessage;
  manager.Progress.progress_monitor = OnProgress;
}

// The steps below run with setjmp in their own frames: every object they change
// lives in the caller's context, and no local with a destructor is alive when
// the decoder jumps back.
struct Decoder {
  jpeg_decompress_struct Info{};
  ErrorManager Error{};
  bool Created = false;

  Decoder() { InstallManager(Error, *reinterpret_cast<jpeg_common_struct*>(&Info)); }
  ~Decoder() {
    if (Created) jpeg_destroy_decompress(&Info);
  }
  [[noreturn]] void Fail() const { throw PictureError(Error.Fault, Error.Message); }
};

// keepMarkers: every APPn and COM marker is kept whole in Info.marker_list.
bool ReadHeaderStep(Decoder& d, std::span<const uint8_t> data, bool keepMarkers) {
  if (setjmp(d.Error.Jump)) return false;
  d.Created = true;
  jpeg_create_decompress(&d.Info);
  // Creation clears every field but the error manager.
  d.Info.progress = &d.Error.Progress;
  jpeg_mem_src(&d.Info, data.data(), static_cast<unsigned long>(data.size()));
  if (keepMarkers) {
    jpeg_save_markers(&d.Info, JPEG_COM, 0xFFFF);
    for (int app = 0; app < 16; ++app)
      jpeg_save_markers(&d.Info, JPEG_APP0 + app, 0xFFFF);
  }
  jpeg_read_header(&d.Info, TRUE);
  return true;
}

void ReadHeader(Decoder& d, std::span<const uint8_t> data, bool keepMarkers = false) {
  if (!ReadHeaderStep(d, data, keepMarkers)) d.Fail();
}

// Both limits before any pixel memory: the player's own, then what the
// stream's bytes could hold.
void CheckSize(const Decoder& d, size_t streamBytes) {
  CheckPictureSize(d.Info.image_width, d.Info.image_height);
  CheckStreamHoldsPicture(d.Info.image_width, d.Info.image_height, streamBytes);
}

bool IsInkStream(const Decoder& d) {
  return d.Info.jpeg_color_space == JCS_CMYK || d.Info.jpeg_color_space == JCS_YCCK;
}

// One row of C, M, Y, K bytes to 24-bit pixels. Streams with an Adobe marker
// store every ink inverted (255 = no ink), as its writers do.
void InksToPixels(const uint8_t* inks, uint8_t* row, int width, bool inverted) {
  for (int x = 0; x < width; ++x) {
    uint32_t c = inks[4 * x], m = inks[4 * x + 1], y = inks[4 * x + 2], k = inks[4 * x + 3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    StorePixel24(row + 3 * x,
                 RGBPixel((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255));
  }
}

// inkRow: the caller's room for one row of inks (four bytes a pixel).
bool DecodeColourStep(Decoder& d, Bitmap24& out, std::vector<uint8_t>& inkRow) {
  if (setjmp(d.Error.Jump)) return false;
  // The decoder writes B, G, R straight into the rows; it turns neither CMYK
  // nor YCCK into RGB, so those come as inks, converted row by row.
  const bool inks = IsInkStream(d);
  d.Info.out_color_space = inks ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&d.Info);
  while (d.Info.output_scanline < d.Info.output_height) {
    uint8_t* pixels = out.Row(static_cast<int>(d.Info.output_scanline));
    JSAMPROW row = inks ? inkRow.data() : pixels;
    jpeg_read_scanlines(&d.Info, &row, 1);
    if (inks) InksToPixels(inkRow.data(), pixels, out.Width(), d.Info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&d.Info);
  return true;
}

bool DecodePaletteStep(Decoder& d, int colors, PaletteImage& out) {
  if (setjmp(d.Error.Jump)) return false;
  d.Info.out_color_space = JCS_RGB;
  d.Info.quantize_colors = TRUE;
  d.Info.desired_number_of_colors = colors;
  jpeg_start_decompress(&d.Info);
  // The quantiser has chosen its colours once decompression has started.
  out.Palette.resize(static_cast<size_t>(d.Info.actual_number_of_colors));
  const bool gray = d.Info.out_color_components == 1;
  for (size_t i = 0; i < out.Palette.size(); ++i) {
    const uint32_t r = d.Info.colormap[0][i];
    const uint32_t g = d.Info.colormap[gray ? 0 : 1][i];
    const uint32_t b = d.Info.colormap[gray ? 0 : 2][i];
    out.Palette[i] = RGBPixel(r, g, b);
  }
  while (d.Info.output_scanline < d.Info.output_height) {
    JSAMPROW row = out.Indexes.data() + static_cast<size_t>(d.Info.output_scanline) * out.Width;
    jpeg_read_scanlines(&d.Info, &row, 1);
  }
  jpeg_finish_decompress(&d.Info);
  return true;
}

struct Encoder {
  jpeg_compress_struct Info{};
  ErrorManager Error{};
  bool Created = false;
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;

  Encoder() { InstallManager(Error, *reinterpret_cast<jpeg_common_struct*>(&Info)); }
  ~Encoder() {
    if (Created) jpeg_destroy_compress(&Info);
    std::free(Buffer);
  }
};

// The encoder reads the rows as they are: B, G, R and X bytes or B, G, R.
template <class Pixels> bool EncodeStep(Encoder& e, const Pixels& bitmap, int quality) {
  constexpr bool wide = std::is_same_v<Pixels, Bitmap>;
  if (setjmp(e.Error.Jump)) return false;
  e.Created = true;
  jpeg_create_compress(&e.Info);
  jpeg_mem_dest(&e.Info, &e.Buffer, &e.Size);
  e.Info.image_width = static_cast<JDIMENSION>(bitmap.Width());
  e.Info.image_height = static_cast<JDIMENSION>(bitmap.Height());
  e.Info.input_components = wide ? 4 : 3;
  e.Info.in_color_space = wide ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_set_defaults(&e.Info);
  jpeg_set_quality(&e.Info, quality, TRUE);
  jpeg_start_compress(&e.Info, TRUE);
  while (e.Info.next_scanline < e.Info.image_height) {
    // The encoder only reads its rows; its interface is not const-correct.
    JSAMPROW row = const_cast<JSAMPROW>(
        reinterpret_cast<const uint8_t*>(bitmap.Row(static_cast<int>(e.Info.next_scanline))));
    jpeg_write_scanlines(&e.Info, &row, 1);
  }
  jpeg_finish_compress(&e.Info);
  return true;
}

// True when every coefficient of every component has come at its full
// precision. Only then does a progressive stream decode without the block
// smoothing the decoder applies while some are still coarse, and so to the
// same pixels as its coefficients written out in one sequential pass.
bool CoefficientsComplete(const Decoder& d) {
  if (!d.Info.progressive_mode) return true;
  if (d.Info.coef_bits == nullptr) return false;
  for (int c = 0; c < d.Info.num_components; ++c)
    for (int k = 0; k < DCTSIZE2; ++k)
      if (d.Info.coef_bits[c][k] != 0) return false;
  return true;
}

// The encoder reports to the decoder's error manager: it reads the decoder's
// coefficient arrays, so a fault of either jumps back here alike.
bool TranscodeStep(Decoder& d, Encoder& e, bool& complete) {
  if (setjmp(d.Error.Jump)) return false;
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&d.Info);
  complete = CoefficientsComplete(d);
  if (!complete) return true;
  e.Info.err = &d.Error.Base;
  e.Created = true;
  jpeg_create_compress(&e.Info);
  jpeg_mem_dest(&e.Info, &e.Buffer, &e.Size);
  // The quantisation tables, sampling factors and component identifiers of
  // the source; a sequential Huffman-coded frame.
  jpeg_copy_critical_parameters(&d.Info, &e.Info);
  e.Info.arith_code = FALSE;
  e.Info.optimize_coding = TRUE;
  // The source's own JFIF and Adobe markers follow with the others, as they
  // were: the encoder's would differ (an Adobe marker on a CMYK stream that
  // had none tells the decoder its inks are inverted).
  e.Info.write_JFIF_header = FALSE;
  e.Info.write_Adobe_marker = FALSE;
  jpeg_write_coefficients(&e.Info, coefficients);
  for (jpeg_saved_marker_ptr m = d.Info.marker_list; m != nullptr; m = m->next)
    jpeg_write_marker(&e.Info, m->marker, m->data, m->data_length);
  jpeg_finish_compress(&e.Info);
  jpeg_finish_decompress(&d.Info);
  return true;
}

} // namespace

void CheckPictureSize(int64_t width, int64_t height) {
  if (width > MaxPictureSide || height > MaxPictureSide || width * height > MaxPicturePixels)
    throw ZoduError("The picture is too large to play (" + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels)");
}

void CheckStreamHoldsPicture(int64_t width, int64_t height, uint64_t streamBytes) {
  const int64_t pixels = width * height;
  if (pixels <= PixelsTakenAtAnyLength) return;
  const uint64_t bytesNeeded =
      (static_cast<uint64_t>(pixels) + MaxPixelsPerStreamByte - 1) / MaxPixelsPerStreamByte;
  if (bytesNeeded <= streamBytes) return;
  throw ZoduError("the header claims " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, more than " + std::to_string(streamBytes) +
                  " bytes of picture can hold");
}

JpegSize ReadJpegSize(std::span<const uint8_t> data) {
  Decoder d;
  ReadHeader(d, data);
  return {static_cast<int>(d.Info.image_width), static_cast<int>(d.Info.image_height)};
}

JpegCoding ReadJpegCoding(std::span<const uint8_t> data) {
  Decoder d;
  ReadHeader(d, data);
  return {d.Info.progressive_mode != FALSE, d.Info.arith_code != FALSE};
}

std::optional<std::vector<uint8_t>> TranscodeToBaseline(std::span<const uint8_t> data) {
  Decoder d;
  ReadHeader(d, data, true);
  CheckSize(d, data.size());
  // Destroyed before the decoder, whose error manager it uses.
  Encoder e;
  bool complete = false;
  if (!TranscodeStep(d, e, complete)) d.Fail();
  if (!complete) return std::nullopt;
  return std::vector<uint8_t>(e.Buffer, e.Buffer + e.Size);
}

Bitmap24 DecodeJpeg(std::span<const uint8_t> data) {
  Decoder d;
  ReadHeader(d, data);
  CheckSize(d, data.size());
  // Every pixel is written row by row while the row is still in the cache.
  Bitmap24 out;
  out.SetSizeForOverwrite(static_cast<int>(d.Info.image_width),
                          static_cast<int>(d.Info.image_height));
  std::vector<uint8_t> inkRow(IsInkStream(d) ? static_cast<size_t>(out.Width()) * 4 : 0);
  if (!DecodeColourStep(d, out, inkRow)) d.Fail();
  return out;
}

PaletteImage DecodeJpegPalette(std::span<const uint8_t> data, int colors) {
  ZODU_ASSERT(colors >= 8 && colors <= 256);
  Decoder d;
  ReadHeader(d, data);
  CheckSize(d, data.size());
  PaletteImage out;
  out.Width = static_cast<int>(d.Info.image_width);
  out.Height = static_cast<int>(d.Info.image_height);
  out.Indexes.assign(static_cast<size_t>(out.Width) * out.Height, 0);
  if (!DecodePaletteStep(d, colors, out)) d.Fail();
  return out;
}

namespace {

template <class Pixels> std::vector<uint8_t> EncodeAny(const Pixels& bitmap, int quality) {
  ZODU_ASSERT(quality >= 1 && quality <= 100);
  Encoder e;
  if (!EncodeStep(e, bitmap, quality)) throw ZoduError(e.Error.Message);
  return std::vector<uint8_t>(e.Buffer, e.Buffer + e.Size);
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality) {
  return EncodeAny(bitmap, quality);
}
std::vector<uint8_t> EncodeJpeg(const Bitmap24& bitmap, int quality) {
  return EncodeAny(bitmap, quality);
}

} // namespace gfx
