// The gift file: the player program, the JPEG picture, the optional MIDI tune
// and, as its last 3421 bytes, the trailer TZoduTrailer that locates both and
// carries the jigsaw's texts and settings. This module owns the trailer's byte
// codec, its checks against the file and of the settings the cut takes,
// read-only access to a gift's bytes and the conversion of its Windows ANSI
// texts. It never writes to a gift, and never blocks on a file that is not one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr size_t ZoduTrailerSize = 3421;
inline constexpr size_t ZoduFontSize = 41;
inline constexpr size_t ZoduTextWidth = 1025;

inline constexpr const char* DamagedGiftMessage =
    "This jigsaw gift file is damaged and cannot be opened";

// Capacities of the trailer's short strings.
inline constexpr size_t ZoduVersionCapacity = 15;
inline constexpr size_t ZoduNameCapacity = 64; // Title, Creator
inline constexpr size_t ZoduFontNameCapacity = 31;
inline constexpr size_t ZoduColorNameCapacity = 32;

struct TZoduFont {
  uint32_t Color = 0; // Windows colour value; system colours have the high bit set
  int16_t Height = 0; // negative = character height in pixels
  uint8_t Pitch = 0;  // 0 default, 1 variable, 2 fixed
  uint8_t Reserved = 0;
  uint8_t Style = 0; // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  std::string Name;  // face name, capacity 31
  friend bool operator==(const TZoduFont&, const TZoduFont&) = default;
};

// Texts are kept as the gift stores them (Windows ANSI bytes).
struct TZoduTrailer {
  uint16_t Size = 0; // must be ZoduTrailerSize
  uint32_t PictureOffset = 0;
  uint32_t PictureLength = 0;
  uint32_t MusicOffset = 0;
  int32_t MusicLength = 0; // 0 or less: no music
  std::string Version;     // capacity 15
  double Created = 0;      // days since 1899-12-30, fraction = time of day
  std::string Title;       // capacity 64
  std::string Creator;     // capacity 64
  std::string InfoText;    // text buffer
  int32_t BackColor = 0;
  int16_t PieceCount = 0;
  uint16_t Oddness = 0;
  int32_t Seed = 0;
  std::string StartText; // text buffer
  std::string CloseText; // text buffer
  TZoduFont StartFont;
  TZoduFont CloseFont;
  std::string StartColorName; // capacity 32
  std::string CloseColorName; // capacity 32
  uint8_t StartAlignment = 0; // 0 left, 1 right, 2 centred
  uint8_t CloseAlignment = 0;
  int32_t CutStyle = 0;     // 1 Classic .. 6 Mixture
  int32_t OutlineStyle = 0; // 0 None, 1 Paper, 2 Card, 3 Wood
  int32_t RotationOn = 0;
  friend bool operator==(const TZoduTrailer&, const TZoduTrailer&) = default;
};

// bytes must hold exactly ZoduFontSize / ZoduTrailerSize bytes.
TZoduFont DecodeZoduFont(std::span<const uint8_t> bytes);
TZoduTrailer DecodeZoduTrailer(std::span<const uint8_t> bytes);
// Texts longer than their fields are an internal error (InternalError from ZODU_ASSERT).
void EncodeZoduFont(const TZoduFont& font, std::span<uint8_t> bytes);
std::vector<uint8_t> EncodeZoduTrailer(const TZoduTrailer& trailer);

// Throws ZoduError(DamagedGiftMessage) unless Size is right and the picture,
// and the music when there is any, lie inside a file of fileSize bytes.
void CheckZoduTrailer(const TZoduTrailer& trailer, uint64_t fileSize);

// The damaged-gift message with its reason in brackets.
std::string DamagedGiftText(const std::string& reason);
// Throws ZoduError(DamagedGiftText) naming the first setting outside the range
// the cut takes (game/limits.h), with its value: oddness, cut style, piece
// count. The outline style is not checked: an unknown one falls back to Card.
void CheckZoduSettings(const TZoduTrailer& trailer);
// The height a splash text is shown with: 0 (the default height) stays, any
// other keeps its sign and is brought within MinFontHeight..MaxFontHeight pixels.
int ReadableFontHeight(int height);

// A gift opened for reading; closed when the object goes.
class GiftFile {
public:
  // Throws ZoduError when the file cannot be opened or is not a regular file;
  // a named pipe or a device is refused without waiting for a writer.
  explicit GiftFile(const std::string& path);
  ~GiftFile();
  GiftFile(const GiftFile&) = delete;
  GiftFile& operator=(const GiftFile&) = delete;

  uint64_t Size() const { return FSize; }
  // Exactly length bytes from offset; the range must lie inside the file.
  std::vector<uint8_t> Read(uint64_t offset, size_t length) const;
  // The last ZoduTrailerSize bytes, decoded and checked (CheckZoduTrailer,
  // CheckZoduSettings).
  TZoduTrailer ReadTrailer() const;
  // Copies length bytes from offset to the open descriptor fd.
  void CopyTo(int fd, uint64_t offset, uint64_t length) const;

private:
  std::string FPath;
  int FHandle = -1;
  uint64_t FSize = 0;
};

// Windows ANSI (code page 1252) text to UTF-8 for display, and back. The way
// back gives nothing for invalid UTF-8 or a character the code page lacks.
std::string AnsiToUtf8(const std::string& ansi);
std::optional<std::string> Utf8ToAnsi(const std::string& utf8);

// The splash window's invitation with majorVersion in place (empty before a jigsaw starts).
std::string InvitationText(const std::string& majorVersion);
