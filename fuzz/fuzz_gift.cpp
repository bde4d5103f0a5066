// Fuzzes the gift reader: the input is a whole gift file. It is loaded as the
// player loads it (trailer, splash texts, music, picture) on a headless host,
// where every failure must be a ZoduError; and the trailer decoder must give
// a record that encodes back to the same decoded record.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/jigsaw.h"
#include "game/zodu_file.h"
#include "host/headless_host.h"
#include "util/error.h"
#include "util/jiginfo.h"

namespace {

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

void CheckTrailerRoundTrip(const uint8_t* data, size_t size) {
  if (size < ZoduTrailerSize) return;
  std::span<const uint8_t> last(data + size - ZoduTrailerSize, ZoduTrailerSize);
  std::vector<uint8_t> once = EncodeZoduTrailer(DecodeZoduTrailer(last));
  std::vector<uint8_t> twice = EncodeZoduTrailer(DecodeZoduTrailer(once));
  if (once != twice) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The current directory stays as it is, so crash artifacts land where
  // libFuzzer says; extracted music goes there too and is removed after each input.
  char dir[] = "/tmp/fuzz_gift_XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  WorkDir = dir;
  std::atexit(RemoveWorkDir);
  GiftPath = WorkDir / "gift";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckTrailerRoundTrip(data, size);
  WriteGift(data, size);
  HeadlessHost host;
  try {
    TJigsaw jigsaw(host, GiftPath.string());
    jigsaw.LoadZodu();
    jigsaw.SetClosingTexts();
    gfx::Bitmap24 picture;
    jigsaw.LoadPicture(picture);
  } catch (const ZoduError&) {
  }
  return 0;
}
