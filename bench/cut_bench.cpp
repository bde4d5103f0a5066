// The whole cut of a 4000 x 3000 photo asked for 1000 pieces, in Card and in
// Wood style: decode, piece map, extraction, masks, images (of which the
// sprites, timed again alone) and the colour measure, each stage timed, with
// the ratio of the cut to the JPEG decode alone and the peak heap memory over
// the decoded picture's bytes; and
// the cut as the player makes it, its shapes beside the decode, with what it
// adds once the picture is decoded. The per-piece stages run on up to
// "workers" threads, which the figures depend on.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <new>
#include <vector>

#include "cut_records.h"
#include "game/host_view.h"
#include "gfx/image_io.h"
#include "gfx/jpeg.h"
#include "gfx/stretch.h"
#include "host/headless_host.h"
#include "pieces/grid.h"
#include "pieces/piece.h"
#include "util/jiginfo.h"
#include "util/parallel.h"
#include "util/random.h"

// Heap accounting for the peak: every allocation of the program passes here.
namespace {
std::atomic<size_t> CurrentBytes{0}, PeakBytes{0};
void Count(void* p) {
  if (!p) return;
  const size_t now = CurrentBytes += malloc_usable_size(p);
  size_t peak = PeakBytes.load();
  while (now > peak && !PeakBytes.compare_exchange_weak(peak, now)) {
  }
}
} // namespace

// Out of line, so that the compiler never sees free() meet a pointer from new
// where it inlines a delete.
[[gnu::noinline]] void* operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  Count(p);
  return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (p) CurrentBytes -= malloc_usable_size(p);
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
  operator delete(p);
}
// Bitmaps' pixels come through the aligned forms.
[[gnu::noinline]] void* operator new(size_t size, std::align_val_t alignment) {
  const size_t align = static_cast<size_t>(alignment);
  void* p = std::aligned_alloc(align, (size + align - 1) / align * align);
  if (!p) throw std::bad_alloc();
  Count(p);
  return p;
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
  operator delete(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t, std::align_val_t) noexcept {
  operator delete(p);
}

namespace {

constexpr int PictureWidth = 4000, PictureHeight = 3000, Requested = 1000;

std::vector<uint8_t> EncodeJpeg(const gfx::Bitmap24& bitmap) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(bitmap.Width());
  info.image_height = static_cast<JDIMENSION>(bitmap.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(bitmap.Width()) * 3);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const uint32_t pixel = bitmap.Pixel(x, y);
      row[3 * x] = static_cast<uint8_t>(pixel >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(pixel);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> jpeg(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return jpeg;
}

// The sample photo cropped to 4 : 3, scaled to 4000 x 3000 and encoded again.
const std::vector<uint8_t>& Photo() {
  static const std::vector<uint8_t> jpeg = [] {
    const gfx::Bitmap24 seeding =
        gfx::DecodeJpeg(gfx::ReadFileBytes(ZODU_SOURCE_DIR "/assets/seeding.jpg"));
    const int cropWidth = seeding.Height() * 4 / 3;
    gfx::Bitmap24 cropped(cropWidth, seeding.Height());
    const int left = (seeding.Width() - cropWidth) / 2;
    for (int y = 0; y < cropped.Height(); ++y)
      std::copy_n(seeding.Row(y) + 3 * left, 3 * cropWidth, cropped.Row(y));
    return EncodeJpeg(gfx::Stretched(cropped, PictureWidth, PictureHeight));
  }();
  return jpeg;
}

class BenchPieces : public TOverHost<TPieces> {
public:
  explicit BenchPieces(Host& host) : TOverHost<TPieces>(host) {}
  std::vector<uint8_t>& Masks() { return FMaskBuffer; }
  void SetPicture(gfx::Bitmap24 picture) { FPicture = std::move(picture); }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double DecodeSeconds() {
  static const double seconds = [] {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(gfx::DecodeJpeg(Photo()));
      best = std::min(best, Seconds(start));
    }
    return best;
  }();
  return seconds;
}

// The decode alone: the photo is made before the timed loop.
void BM_Decode(benchmark::State& state) {
  const std::vector<uint8_t>& photo = Photo();
  for (auto _ : state)
    benchmark::DoNotOptimize(gfx::DecodeJpeg(photo));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

// The records of a cut of a width x height picture into about 1000 pieces.
void SetUpCut(TJigInfo& info, int width, int height) {
  SetUpCutRecords(info, width, height, Requested);
  RandomState = 20040404;
}

void BM_Cut(benchmark::State& state) {
  const int outline = static_cast<int>(state.range(0));
  const double decodeSeconds = DecodeSeconds();
  double stage[8] = {};
  size_t peak = 0;
  int runs = 0;
  for (auto _ : state) {
    HeadlessHost host;
    BenchPieces pieces(host);
    pieces.Config().OutlineStyle = outline;
    const size_t base = CurrentBytes.load();
    PeakBytes = base;
    auto t = std::chrono::steady_clock::now();
    gfx::Bitmap24 picture = gfx::DecodeJpeg(Photo());
    stage[0] += Seconds(t);

    SetUpCut(pieces.Info(), picture.Width(), picture.Height());
    pieces.SetPicture(std::move(picture));

    t = std::chrono::steady_clock::now();
    pieces.BuildPieceMap(false);
    pieces.CreatePieceList();
    stage[1] += Seconds(t);
    t = std::chrono::steady_clock::now();
    std::vector<uint8_t> work = pieces.PieceMap();
    pieces.Info().MaskBytes = 2 * pieces.ExtractPieces(work);
    stage[2] += Seconds(t);
    t = std::chrono::steady_clock::now();
    pieces.Masks().assign(static_cast<size_t>(pieces.Info().MaskBytes), 255);
    pieces.BuildMasks(pieces.PieceMap(), work, pieces.Masks());
    std::vector<uint8_t>().swap(work);
    std::vector<uint8_t>().swap(pieces.PieceMap());
    stage[3] += Seconds(t);
    t = std::chrono::steady_clock::now();
    pieces.BuildPieceImages(pieces.Masks());
    stage[4] += Seconds(t);
    // Again, to time the sprites alone, the most of that step ("images":
    // the sprites and the cells' places). Only the step as the game runs it
    // counts in the cut.
    t = std::chrono::steady_clock::now();
    pieces.BuildOutlineSprites(pieces.Masks());
    stage[5] += Seconds(t);
    t = std::chrono::steady_clock::now();
    pieces.MeasureColors();
    stage[6] += Seconds(t);
    peak = std::max(peak, PeakBytes.load() - base);
    ++runs;
  }
  const double n = runs;
  const double cut = (stage[1] + stage[2] + stage[3] + stage[4] + stage[6]) / n;
  const double pictureBytes = double{gfx::Bitmap24::PixelBytes} * PictureWidth * PictureHeight;
  state.counters["decode_ms"] = 1000 * stage[0] / n;
  state.counters["map_ms"] = 1000 * stage[1] / n;
  state.counters["extract_ms"] = 1000 * stage[2] / n;
  state.counters["masks_ms"] = 1000 * stage[3] / n;
  state.counters["images_ms"] = 1000 * stage[4] / n;
  state.counters["sprites_ms"] = 1000 * stage[5] / n;
  state.counters["colors_ms"] = 1000 * stage[6] / n;
  state.counters["cut_over_decode"] = cut / decodeSeconds;
  state.counters["peak_over_picture"] = static_cast<double>(peak) / pictureBytes;
  state.counters["workers"] = WorkerCount();
  state.SetLabel(outline == osWood ? "Wood" : "Card");
}
BENCHMARK(BM_Cut)->Arg(osCard)->Arg(osWood)->Unit(benchmark::kMillisecond)->Iterations(3);

// The cut as the player makes it: its shapes need only the picture's size, so
// they are cut while the picture decodes on a thread of its own, and only
// the colour ranking waits for the pixels. after_decode_over_decode: how long
// the cut runs on once the picture is decoded, over a decode alone timed just
// before it; the median of the runs' ratios, so that the machine's drift
// meets both sides of each.
void BM_CutBesideDecode(benchmark::State& state) {
  const gfx::JpegSize size = gfx::ReadJpegSize(Photo());
  std::vector<double> ratios;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(gfx::DecodeJpeg(Photo()));
    const double alone = Seconds(start);

    HeadlessHost host;
    BenchPieces pieces(host);
    pieces.Config().OutlineStyle = osCard;
    start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point decoded;
    auto picture = std::async(std::launch::async, [&decoded] {
      gfx::Bitmap24 bitmap = gfx::DecodeJpeg(Photo());
      decoded = std::chrono::steady_clock::now();
      return bitmap;
    });
    SetUpCut(pieces.Info(), size.Width, size.Height);
    pieces.BuildPieceMap(false);
    pieces.CreatePieceList();
    pieces.BuildMaskBuffer();
    pieces.BuildPieceImages(pieces.Masks());
    pieces.SetPicture(picture.get());
    pieces.RankColors();
    ratios.push_back(Seconds(std::max(decoded, start)) / alone);
  }
  const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
  std::nth_element(ratios.begin(), middle, ratios.end());
  state.counters["after_decode_over_decode"] = *middle;
  state.counters["workers"] = WorkerCount();
}
BENCHMARK(BM_CutBesideDecode)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

BENCHMARK_MAIN();
