/*
 * Reads a gift file, whose description is a fixed-size record at its very end, and converts text
 * between code page 1252 and UTF-8. Opening a GiftFile fixes the file's size. ReadTrailer then
 * takes the last bytes, decodes them field by field and refuses them unless the regions they name
 * lie inside the file and the cut settings are in range. The offsets it returns are what callers
 * pass to Read for bytes in memory or to CopyTo for a copy into another descriptor. Decoding and
 * encoding share one table of offsets, so a field moved there moves for both. Failures on the file
 * reach the caller as ZoduError.
 */
#include "game/zodu_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "game/limits.h"
#include "util/error.h"
#include "util/jiginfo.h"

namespace {

// Byte offsets of the TZoduTrailer fields.
enum TrailerOffset : size_t {
  // The fields are packed without padding: a four-byte offset stands at 2, straight after the
  // two-byte size. The record therefore cannot be overlaid by an ordinary struct and goes through
  // the Get and Put calls. Each offset is the one before plus that field's width, so widening a
  // field shifts all that follow and breaks existing gifts.
  ztSize = 0,
  ztPictureOffset = 2,
  ztPictureLength = 6,
  ztMusicOffset = 10,
  ztMusicLength = 14,
  ztVersion = 18,
  ztCreated = 34,
  ztTitle = 42,
  ztCreator = 107,
  ztInfoText = 172,
  ztBackColor = 1197,
  ztPieceCount = 1201,
  ztOddness = 1203,
  ztSeed = 1205,
  ztStartText = 1209,
  ztCloseText = 2234,
  ztStartFont = 3259,
  ztCloseFont = 3300,
  ztStartColorName = 3341,
  ztCloseColorName = 3374,
  ztStartAlignment = 3407,
  ztCloseAlignment = 3408,
  ztCutStyle = 3409,
  ztOutlineStyle = 3413,
  ztRotationOn = 3417,
};

// Byte offsets of the TZoduFont fields.
enum FontOffset : size_t {
  // Relative to the start of a font, not of the trailer. The two fonts there are 3300 - 3259 = 41
  // bytes apart, which leaves 41 - 9 = 32 bytes for the name.
  zfColor = 0,
  zfHeight = 4,
  zfPitch = 6,
  zfReserved = 7,
  zfStyle = 8,
  zfName = 9
};

std::string SystemErrorText(int error) {
  return std::strerror(error);
}

// Code points of the bytes 0x80..0x9F in code page 1252; the five bytes the
// code page leaves undefined map to the control characters of the same value,
// as the system's own conversion does, so every byte survives a round trip.
const char32_t Ansi80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, so c must be below 0x10000. AnsiToUtf8 keeps to that: its code
// points are single byte values or entries of the table above.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // For 0x20AC the three bytes are 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The next code point of a strict UTF-8 text (no overlong forms, no
// surrogates), or nothing when the bytes at i are not one.
std::optional<char32_t> NextCodePoint(const std::string& text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  // The number of continuation bytes the lead byte announces. A continuation byte standing first,
  // 0x80 to 0xBF, matches none of the patterns and gives -1.
  int extra = lead < 0x80           ? 0
              : (lead >> 5) == 0x6  ? 1
              : (lead >> 4) == 0xE  ? 2
              : (lead >> 3) == 0x1E ? 3
                                    : -1;
  // The sequence needs extra + 1 bytes, so having only extra left is already too few. The caller
  // must pass i below text.size().
  if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) return std::nullopt;
  // The mask drops the length bits of the lead: 0x1F for one extra byte, 0x0F for two, 0x07 for
  // three.
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  // Indexed by extra: a value below its entry would have fitted a shorter form. C0 80, for
  // example, decodes to 0, which is below 0x80, and is refused.
  static const char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
  if (c < Smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  // i moves only on success; after a refusal it still points at the offending lead byte.
  i += extra + 1;
  return c;
}

// Code points 0x80 to 0x9F must go through the table, not the direct cast: U+0081 is found there
// and gives 0x81, but U+0080 has no entry and gives nothing, since byte 0x80 stands for U+20AC.
std::optional<char> AnsiOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int k = 0; k < 32; ++k) {
    if (Ansi80To9F[k] == c) return static_cast<char>(0x80 + k);
  }
  return std::nullopt;
}

} // namespace

TZoduFont DecodeZoduFont(std::span<const uint8_t> b) {
  using namespace record;
  ZODU_ASSERT(b.size() == ZoduFontSize);
  TZoduFont font;
  font.Color = GetU32(b, zfColor);
  font.Height = GetI16(b, zfHeight);
  font.Pitch = GetU8(b, zfPitch);
  font.Reserved = GetU8(b, zfReserved);
  font.Style = GetU8(b, zfStyle);
  font.Name = GetShortString(b, zfName, ZoduFontNameCapacity);
  return font;
}

void EncodeZoduFont(const TZoduFont& font, std::span<uint8_t> b) {
  using namespace record;
  ZODU_ASSERT(b.size() == ZoduFontSize);
  PutU32(b, zfColor, font.Color);
  PutI16(b, zfHeight, font.Height);
  PutU8(b, zfPitch, font.Pitch);
  PutU8(b, zfReserved, font.Reserved);
  PutU8(b, zfStyle, font.Style);
  PutShortString(b, zfName, ZoduFontNameCapacity, font.Name);
}

// Only translates bytes into fields; no value is judged here. ReadTrailer runs both checks on the
// result before handing it out.
TZoduTrailer DecodeZoduTrailer(std::span<const uint8_t> b) {
  using namespace record;
  ZODU_ASSERT(b.size() == ZoduTrailerSize);
  TZoduTrailer t;
  t.Size = GetU16(b, ztSize);
  t.PictureOffset = GetU32(b, ztPictureOffset);
  t.PictureLength = GetU32(b, ztPictureLength);
  t.MusicOffset = GetU32(b, ztMusicOffset);
  // Signed, unlike the picture length: zero or less means the gift has no music, and the music
  // offset is then not looked at.
  t.MusicLength = GetI32(b, ztMusicLength);
  t.Version = GetShortString(b, ztVersion, ZoduVersionCapacity);
  t.Created = GetDouble(b, ztCreated);
  t.Title = GetShortString(b, ztTitle, ZoduNameCapacity);
  t.Creator = GetShortString(b, ztCreator, ZoduNameCapacity);
  t.InfoText = GetText(b, ztInfoText, ZoduTextWidth);
  t.BackColor = GetI32(b, ztBackColor);
  t.PieceCount = GetI16(b, ztPieceCount);
  t.Oddness = GetU16(b, ztOddness);
  t.Seed = GetI32(b, ztSeed);
  t.StartText = GetText(b, ztStartText, ZoduTextWidth);
  t.CloseText = GetText(b, ztCloseText, ZoduTextWidth);
  t.StartFont = DecodeZoduFont(b.subspan(ztStartFont, ZoduFontSize));
  t.CloseFont = DecodeZoduFont(b.subspan(ztCloseFont, ZoduFontSize));
  t.StartColorName = GetShortString(b, ztStartColorName, ZoduColorNameCapacity);
  t.CloseColorName = GetShortString(b, ztCloseColorName, ZoduColorNameCapacity);
  t.StartAlignment = GetU8(b, ztStartAlignment);
  t.CloseAlignment = GetU8(b, ztCloseAlignment);
  t.CutStyle = GetI32(b, ztCutStyle);
  t.OutlineStyle = GetI32(b, ztOutlineStyle);
  t.RotationOn = GetI32(b, ztRotationOn);
  return t;
}

std::vector<uint8_t> EncodeZoduTrailer(const TZoduTrailer& t) {
  using namespace record;
  // Starting from zeros keeps any byte that no field writes at a fixed value, so equal trailers
  // give equal records.
  std::vector<uint8_t> out(ZoduTrailerSize, 0);
  std::span<uint8_t> b(out);
  // Written as the caller set it. Anything but ZoduTrailerSize here makes CheckZoduTrailer refuse
  // the gift when it is read back.
  PutU16(b, ztSize, t.Size);
  PutU32(b, ztPictureOffset, t.PictureOffset);
  PutU32(b, ztPictureLength, t.PictureLength);
  PutU32(b, ztMusicOffset, t.MusicOffset);
  PutI32(b, ztMusicLength, t.MusicLength);
  PutShortString(b, ztVersion, ZoduVersionCapacity, t.Version);
  PutDouble(b, ztCreated, t.Created);
  PutShortString(b, ztTitle, ZoduNameCapacity, t.Title);
  PutShortString(b, ztCreator, ZoduNameCapacity, t.Creator);
  PutText(b, ztInfoText, ZoduTextWidth, t.InfoText);
  PutI32(b, ztBackColor, t.BackColor);
  PutI16(b, ztPieceCount, t.PieceCount);
  PutU16(b, ztOddness, t.Oddness);
  PutI32(b, ztSeed, t.Seed);
  PutText(b, ztStartText, ZoduTextWidth, t.StartText);
  PutText(b, ztCloseText, ZoduTextWidth, t.CloseText);
  EncodeZoduFont(t.StartFont, b.subspan(ztStartFont, ZoduFontSize));
  EncodeZoduFont(t.CloseFont, b.subspan(ztCloseFont, ZoduFontSize));
  PutShortString(b, ztStartColorName, ZoduColorNameCapacity, t.StartColorName);
  PutShortString(b, ztCloseColorName, ZoduColorNameCapacity, t.CloseColorName);
  PutU8(b, ztStartAlignment, t.StartAlignment);
  PutU8(b, ztCloseAlignment, t.CloseAlignment);
  PutI32(b, ztCutStyle, t.CutStyle);
  PutI32(b, ztOutlineStyle, t.OutlineStyle);
  PutI32(b, ztRotationOn, t.RotationOn);
  return out;
}

void CheckZoduTrailer(const TZoduTrailer& t, uint64_t fileSize) {
  // Subtracting after the first test avoids offset + length, which could wrap. In a file of 10000
  // bytes, offset 9000 with length 1000 passes and with length 1001 fails.
  auto inside = [fileSize](uint64_t offset, uint64_t length) {
    return offset <= fileSize && length <= fileSize - offset;
  };
  bool sound = t.Size == ZoduTrailerSize && inside(t.PictureOffset, t.PictureLength) &&
               (t.MusicLength <= 0 || inside(t.MusicOffset, static_cast<uint64_t>(t.MusicLength)));
  if (!sound) throw ZoduError(DamagedGiftMessage);
}

std::string DamagedGiftText(const std::string& reason) {
  return std::string(DamagedGiftMessage) + " (" + reason + ")";
}

void CheckZoduSettings(const TZoduTrailer& t) {
  // Each of these sizes or shapes the cut: out of range, it overflows the edge
  // generator, never ends or asks for the memory of a hundred cuts.
  auto check = [](const char* field, int64_t value, int low, int high) {
    // Both bounds are allowed values. The int64_t parameter holds the signed and unsigned fields
    // alike without changing their value.
    if (value < low || value > high)
      throw ZoduError(DamagedGiftText(std::string(field) + " " + std::to_string(value) +
                                      " is outside " + std::to_string(low) + " to " +
                                      std::to_string(high)));
  };
  check("oddness", t.Oddness, MinOddness, MaxOddness);
  check("cut style", t.CutStyle, MinCutStyle, MaxCutStyle);
  check("piece count", t.PieceCount, MinRequestedPieces, MaxRequestedPieces);
}

// Limits the magnitude and keeps the sign, so a height below -MaxFontHeight becomes
// -MaxFontHeight. Zero is passed on as it is and not raised to the minimum.
int ReadableFontHeight(int height) {
  if (height == 0) return 0;
  const int size = std::clamp(height < 0 ? -height : height, MinFontHeight, MaxFontHeight);
  return height < 0 ? -size : size;
}

// A constructor that throws gets no destructor call, so each failure after the open closes the
// handle itself.
GiftFile::GiftFile(const std::string& path) : FPath(path) {
  // Opened without waiting: a named pipe would otherwise block the open until
  // some writer came, and a gift is only ever a regular file.
  FHandle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (FHandle < 0) throw ZoduError("Cannot open file \"" + path + "\". " + SystemErrorText(errno));
  struct stat info {};
  // Asks the open descriptor rather than the path, so the answer is about the very file that will
  // be read.
  if (::fstat(FHandle, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(FHandle);
    throw ZoduError("Cannot open file \"" + path + "\". It is not a regular file");
  }
  const int flags = ::fcntl(FHandle, F_GETFL);
  if (flags < 0 || ::fcntl(FHandle, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // Kept before the close, which may overwrite errno.
    const int error = errno;
    ::close(FHandle);
    throw ZoduError("Cannot open file \"" + path + "\". " + SystemErrorText(error));
  }
  // The size as of opening; every later range check uses this value, and Read notices if the file
  // has since become shorter.
  FSize = static_cast<uint64_t>(info.st_size);
}

GiftFile::~GiftFile() {
  ::close(FHandle);
}

// Returns exactly length bytes or throws. The region must already be known to lie inside the file,
// as the assertion demands. pread takes its own offset, so calls do not depend on a shared file
// position.
std::vector<uint8_t> GiftFile::Read(uint64_t offset, size_t length) const {
  ZODU_ASSERT(offset <= FSize && length <= FSize - offset);
  std::vector<uint8_t> bytes(length);
  size_t done = 0;
  while (done < length) {
    // One call may deliver fewer bytes than asked for, hence the loop; an interrupted call is
    // simply repeated.
    ssize_t got =
        ::pread(FHandle, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ZoduError("Read error in \"" + FPath + "\". " + SystemErrorText(errno));
    // The file shrank under us: its regions no longer hold what the trailer says.
    if (got == 0) throw ZoduError(DamagedGiftMessage);
    done += static_cast<size_t>(got);
  }
  return bytes;
}

TZoduTrailer GiftFile::ReadTrailer() const {
  // Must come before the subtraction below, which would wrap around for a file shorter than a
  // trailer.
  if (FSize < ZoduTrailerSize) throw ZoduError(DamagedGiftMessage);
  std::vector<uint8_t> bytes = Read(FSize - ZoduTrailerSize, ZoduTrailerSize);
  TZoduTrailer trailer = DecodeZoduTrailer(bytes);
  CheckZoduTrailer(trailer, FSize);
  CheckZoduSettings(trailer);
  return trailer;
}

// Writes from the descriptor's current position and neither closes it nor removes a partial file
// when it throws; ExtractMusic does both.
void GiftFile::CopyTo(int fd, uint64_t offset, uint64_t length) const {
  constexpr uint64_t Chunk = 1 << 16;
  while (length > 0) {
    // Pieces of at most 65536 bytes keep memory use flat: 150000 bytes go as 65536, 65536 and
    // 18928.
    size_t part = static_cast<size_t>(std::min(length, Chunk));
    std::vector<uint8_t> bytes = Read(offset, part);
    size_t written = 0;
    while (written < part) {
      ssize_t put = ::write(fd, bytes.data() + written, part - written);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) throw ZoduError("Write error. " + SystemErrorText(errno));
      written += static_cast<size_t>(put);
    }
    offset += part;
    length -= part;
  }
}

std::string AnsiToUtf8(const std::string& ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char ch : ansi) {
    // char may be signed; without the cast byte 0xE9 could turn negative and miss its code point.
    unsigned char b = static_cast<unsigned char>(ch);
    // Outside 0x80 to 0x9F the byte value is the code point itself: 0xE9 becomes U+00E9, written
    // as C3 A9.
    AppendUtf8(out, b >= 0x80 && b <= 0x9F ? Ansi80To9F[b - 0x80] : char32_t{b});
  }
  return out;
}

// All or nothing: one malformed sequence or one character outside the code page gives no result at
// all, whereas empty input gives an empty string.
std::optional<std::string> Utf8ToAnsi(const std::string& utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    std::optional<char32_t> c = NextCodePoint(utf8, i);
    if (!c) return std::nullopt;
    std::optional<char> b = AnsiOf(*c);
    if (!b) return std::nullopt;
    out += *b;
  }
  return out;
}

// The version goes in unaltered, so it must already be UTF-8; FillSplashTexts converts it first.
std::string InvitationText(const std::string& majorVersion) {
  return "This free jigsaw gift was created by Pemberloft " + majorVersion +
         ".  Click on our web site below and download the free demo to see what else the latest "
         "version can do!  Or order the full-version now!";
}
