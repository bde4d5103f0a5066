// The player part of a gift: the launcher, marked with where its bundle
// begins, then the bundle of the player and, for a portable gift, everything
// it loads that a desktop may lack. Packing is deterministic for the same
// files and level, so equal bundles share one folder in the receiver's cache.
// Never writes a file; errors are ZoduError.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TBundleFile {
  std::string Name; // relative path inside the unpacked folder
  uint32_t Mode = 0644;
  std::vector<uint8_t> Bytes;
};

struct TPackedBundle {
  std::vector<uint8_t> Bytes; // the header and the zstd frame
  uint64_t UnpackedBytes = 0;
  uint64_t Key = 0;
};

// The default level: the best for a lean bundle, which packs in a blink; a
// larger one packs in seconds at a level only a little weaker.
inline constexpr uint64_t SmallBundleBytes = 8u << 20;
int DefaultCompressionLevel(uint64_t unpackedBytes);

// Packs the files, sorted by name, at the zstd level (1 .. 19) with every
// core; portable marks a bundle that carries libraries.
TPackedBundle PackBundle(std::vector<TBundleFile> files, bool portable, int level);

// The launcher's bytes with the offset of the bundle header (the launcher's
// own size, as the bundle follows it) written behind its mark; refuses a file
// that does not carry the mark exactly once.
std::vector<uint8_t> MarkedLauncher(std::vector<uint8_t> launcher, const std::string& path);

struct TBundleHeader {
  uint64_t At = 0; // the header's offset in the gift
  uint64_t PackedBytes = 0;
  uint64_t UnpackedBytes = 0;
  uint64_t Key = 0;
  bool Portable = false;
};

// The bundle header of a gift whose player part is a launcher; nothing for a
// gift that starts with the player itself or whose header is damaged.
class GiftFile;
std::optional<TBundleHeader> FindBundle(const GiftFile& gift);
