#include "tool/bundle.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "game/zodu_file.h"
#include "launcher/bundle.h"
#include "util/error.h"

namespace {

void AppendHead(std::vector<uint8_t>& out, uint32_t nameLength, uint32_t mode, uint64_t size) {
  uint8_t head[ZODU_ENTRY_HEAD_SIZE] = {};
  ZoduPut32(head + ehNameLength, nameLength);
  ZoduPut32(head + ehMode, mode);
  ZoduPut64(head + ehSize, size);
  out.insert(out.end(), head, head + sizeof head);
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& stream, int level) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  if (!context) throw ZoduError("out of memory packing the player");
  ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  // Without the threaded library this is refused and packing runs on one core.
  ZSTD_CCtx_setParameter(context, ZSTD_c_nbWorkers,
                         static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  std::vector<uint8_t> packed(ZSTD_compressBound(stream.size()));
  const size_t size =
      ZSTD_compress2(context, packed.data(), packed.size(), stream.data(), stream.size());
  ZSTD_freeCCtx(context);
  if (ZSTD_isError(size))
    throw ZoduError(std::string("cannot pack the player: ") + ZSTD_getErrorName(size));
  packed.resize(size);
  return packed;
}

const uint8_t* FindMark(std::span<const uint8_t> bytes, const uint8_t* from) {
  const uint8_t* mark = reinterpret_cast<const uint8_t*>(ZODU_LAUNCHER_MARK);
  return std::search(from, bytes.data() + bytes.size(), mark, mark + ZODU_LAUNCHER_MARK_SIZE);
}

} // namespace

int DefaultCompressionLevel(uint64_t unpackedBytes) {
  return unpackedBytes <= SmallBundleBytes ? 19 : 9;
}

TPackedBundle PackBundle(std::vector<TBundleFile> files, bool portable, int level) {
  std::sort(files.begin(), files.end(),
            [](const TBundleFile& a, const TBundleFile& b) { return a.Name < b.Name; });
  TPackedBundle bundle;
  std::vector<uint8_t> stream;
  for (const TBundleFile& file : files) {
    ZODU_ASSERT(!file.Name.empty() && file.Name.size() <= ZODU_ENTRY_NAME_MAX);
    AppendHead(stream, static_cast<uint32_t>(file.Name.size()), file.Mode, file.Bytes.size());
    stream.insert(stream.end(), file.Name.begin(), file.Name.end());
    stream.insert(stream.end(), file.Bytes.begin(), file.Bytes.end());
    bundle.UnpackedBytes += file.Bytes.size();
  }
  AppendHead(stream, 0, 0, 0);
  const std::vector<uint8_t> packed = Compress(stream, level);
  bundle.Key = ZoduKeyStep(ZODU_KEY_START, packed.data(), packed.size());

  uint8_t header[ZODU_BUNDLE_HEADER_SIZE] = {};
  std::memcpy(header + bhMagic, ZODU_BUNDLE_MAGIC, 8);
  ZoduPut32(header + bhVersion, ZODU_BUNDLE_VERSION);
  ZoduPut32(header + bhFlags, portable ? ZODU_BUNDLE_PORTABLE : 0);
  ZoduPut64(header + bhPackedBytes, packed.size());
  ZoduPut64(header + bhUnpackedBytes, bundle.UnpackedBytes);
  ZoduPut64(header + bhKey, bundle.Key);
  bundle.Bytes.assign(header, header + sizeof header);
  bundle.Bytes.insert(bundle.Bytes.end(), packed.begin(), packed.end());
  return bundle;
}

std::vector<uint8_t> MarkedLauncher(std::vector<uint8_t> launcher, const std::string& path) {
  const uint8_t* mark = FindMark(launcher, launcher.data());
  const uint8_t* end = launcher.data() + launcher.size();
  if (mark == end || end - mark < ZODU_LAUNCHER_MARK_SIZE + 8 ||
      FindMark(launcher, mark + 1) != end)
    throw ZoduError("launcher \"" + path + "\" is not zodu-launcher");
  ZoduPut64(launcher.data() + (mark - launcher.data()) + ZODU_LAUNCHER_MARK_SIZE, launcher.size());
  return launcher;
}

std::optional<TBundleHeader> FindBundle(const GiftFile& gift) {
  // A launcher is small: its mark lies in the gift's first megabytes.
  constexpr uint64_t LauncherSearch = 4u << 20;
  const uint64_t size = gift.Size();
  const std::vector<uint8_t> start =
      gift.Read(0, static_cast<size_t>(std::min(size, LauncherSearch)));
  const uint8_t* mark = FindMark(start, start.data());
  if (start.data() + start.size() - mark < ZODU_LAUNCHER_MARK_SIZE + 8) return std::nullopt;
  TBundleHeader found;
  found.At = ZoduGet64(mark + ZODU_LAUNCHER_MARK_SIZE);
  if (found.At == 0 || found.At > size || size - found.At < ZODU_BUNDLE_HEADER_SIZE)
    return std::nullopt;
  const std::vector<uint8_t> header = gift.Read(found.At, ZODU_BUNDLE_HEADER_SIZE);
  if (std::memcmp(header.data() + bhMagic, ZODU_BUNDLE_MAGIC, 8) != 0 ||
      ZoduGet32(header.data() + bhVersion) != ZODU_BUNDLE_VERSION)
    return std::nullopt;
  found.PackedBytes = ZoduGet64(header.data() + bhPackedBytes);
  found.UnpackedBytes = ZoduGet64(header.data() + bhUnpackedBytes);
  found.Key = ZoduGet64(header.data() + bhKey);
  found.Portable = (ZoduGet32(header.data() + bhFlags) & ZODU_BUNDLE_PORTABLE) != 0;
  if (found.PackedBytes > size - found.At - ZODU_BUNDLE_HEADER_SIZE) return std::nullopt;
  return found;
}
