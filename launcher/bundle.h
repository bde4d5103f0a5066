/* The bundle of a gift: what zodu-tool make writes behind the launcher and
 * the launcher unpacks. Shared by both, so the two agree byte for byte; plain
 * C, since the launcher needs nothing but the C library.
 *
 * In the file: the launcher, whose mark says where the bundle header lies;
 * the 48-byte header; then PackedBytes of one zstd frame. The frame holds
 * entries, each a 16-byte head (name length, mode, size; little-endian) with
 * the name and the file's bytes behind it, closed by an all-zero head. */
#ifndef ZODU_LAUNCHER_BUNDLE_H
#define ZODU_LAUNCHER_BUNDLE_H

#include <stddef.h>
#include <stdint.h>

/* The launcher carries this mark once; zodu-tool make writes the header's
 * file offset, little-endian, into the 8 bytes that follow it. */
#define ZODU_LAUNCHER_MARK "ZODU-LAUNCHER-01"
#define ZODU_LAUNCHER_MARK_SIZE 16

#define ZODU_BUNDLE_MAGIC "ZODUBNDL"
#define ZODU_BUNDLE_VERSION 1u
#define ZODU_BUNDLE_HEADER_SIZE 48u
/* The bundle carries the libraries and the platform plugin beside the player. */
#define ZODU_BUNDLE_PORTABLE 1u

enum TBundleHeaderOffset {
  bhMagic = 0,
  bhVersion = 8,
  bhFlags = 12,
  bhPackedBytes = 16,
  bhUnpackedBytes = 24,
  bhKey = 32,
  bhReserved = 40
};

#define ZODU_ENTRY_HEAD_SIZE 16u
#define ZODU_ENTRY_NAME_MAX 1024u

enum TEntryHeadOffset { ehNameLength = 0, ehMode = 4, ehSize = 8 };

/* The player's name in the bundle, and the folders the launcher relies on. */
#define ZODU_BUNDLE_PLAYER "zodu"
#define ZODU_BUNDLE_SOUNDFONT "share/soundfont.sf2"

/* FNV-1a, 64 bits, over the packed bytes: the name of the bundle's folder in
 * the cache. Equal bundles share one folder, whatever picture they carry. */
#define ZODU_KEY_START 0xcbf29ce484222325ull
static inline uint64_t ZoduKeyStep(uint64_t key, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    key = (key ^ bytes[i]) * 0x100000001b3ull;
  return key;
}

static inline uint32_t ZoduGet32(const uint8_t* b) {
  return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}
static inline uint64_t ZoduGet64(const uint8_t* b) {
  return (uint64_t)ZoduGet32(b) | (uint64_t)ZoduGet32(b + 4) << 32;
}
static inline void ZoduPut32(uint8_t* b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[i] = (uint8_t)(v >> (8 * i));
}
static inline void ZoduPut64(uint8_t* b, uint64_t v) {
  ZoduPut32(b, (uint32_t)v);
  ZoduPut32(b + 4, (uint32_t)(v >> 32));
}

#endif
