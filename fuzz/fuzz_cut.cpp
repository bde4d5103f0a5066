// Fuzzes the cut: the input is a whole gift file, loaded and cut as the player
// starts it (LoadZodu, then BuildPuzzle) on a headless host. Every failure
// must be a ZoduError, and a cut that succeeds gives the grid's pieces, each
// with its home inside the picture. Pictures beyond MaxSide are left alone, so
// that every run stays fast; the decoder alone is fuzzed by fuzz_picture.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "game/jigsaw.h"
#include "game/zodu_file.h"
#include "gfx/jpeg.h"
#include "host/headless_host.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/random.h"

namespace {

constexpr int MaxSide = 256;

std::filesystem::path WorkDir;
std::filesystem::path GiftPath;

void RemoveWorkDir() {
  std::error_code ignored;
  std::filesystem::remove_all(WorkDir, ignored);
}

void WriteGift(const uint8_t* data, size_t size) {
  int fd = ::open(GiftPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < size;) {
    ssize_t put = ::write(fd, data + done, size - done);
    if (put <= 0) std::abort();
    done += static_cast<size_t>(put);
  }
  ::close(fd);
}

// Whether the picture the trailer points at declares at most MaxSide x
// MaxSide pixels; a gift whose picture cannot even be sized is still cut, so
// that its error is the loader's to give.
bool SmallPicture(std::span<const uint8_t> gift) {
  if (gift.size() < ZoduTrailerSize) return true;
  const TZoduTrailer t = DecodeZoduTrailer(gift.last(ZoduTrailerSize));
  if (t.PictureOffset > gift.size() || t.PictureLength > gift.size() - t.PictureOffset) return true;
  try {
    const gfx::JpegSize size = gfx::ReadJpegSize(gift.subspan(t.PictureOffset, t.PictureLength));
    return size.Width <= MaxSide && size.Height <= MaxSide;
  } catch (const ZoduError&) {
    return true;
  }
}

void CheckCut(TJigsaw& jigsaw) {
  const TJigInfo& info = jigsaw.Info();
  if (jigsaw.PieceTotal() != info.PieceCount || info.PieceCount != info.Columns * info.Rows)
    __builtin_trap();
  for (int k = 0; k < jigsaw.PieceTotal(); ++k) {
    const TFormPiece& p = jigsaw.Piece(k);
    if (p.HomeX < 0 || p.HomeY < 0 || p.HomeX >= info.PictureWidth || p.HomeY >= info.PictureHeight)
      __builtin_trap();
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Extracted music lands in the current directory, where libFuzzer also puts
  // its artifacts; it is removed after each input.
  char dir[] = "/tmp/fuzz_cut_XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  WorkDir = dir;
  std::atexit(RemoveWorkDir);
  GiftPath = WorkDir / "gift";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!SmallPicture({data, size})) return 0;
  WriteGift(data, size);
  ResetRandom();
  HeadlessHost host;
  try {
    TJigsaw jigsaw(host, GiftPath.string());
    jigsaw.LoadZodu();
    jigsaw.BuildPuzzle();
    CheckCut(jigsaw);
  } catch (const ZoduError&) {
  }
  return 0;
}
