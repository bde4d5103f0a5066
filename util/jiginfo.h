// TJigInfo and TJigState: the jigsaw description with its play progress, and
// the board and tray state, as the game object holds them; plus the little-endian field codec
// every stored record of the program is built from. The records are exactly
// 4457 and 27 bytes on disk and are read and written field by field at fixed
// offsets, never by casting memory. Nothing here knows a file or a window.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Fields of stored records: little-endian integers, IEEE doubles, Boolean
// bytes, short strings (a length byte and a fixed capacity) and text buffers
// (NUL-terminated in a fixed width), and the 6-byte reals of the saved game's
// piece places. Every access is bounds-checked.
namespace record {

uint8_t GetU8(std::span<const uint8_t> bytes, size_t at);
uint16_t GetU16(std::span<const uint8_t> bytes, size_t at);
int16_t GetI16(std::span<const uint8_t> bytes, size_t at);
uint32_t GetU32(std::span<const uint8_t> bytes, size_t at);
int32_t GetI32(std::span<const uint8_t> bytes, size_t at);
double GetDouble(std::span<const uint8_t> bytes, size_t at);
// Any non-zero byte is true, as the player always tested them.
bool GetBool(std::span<const uint8_t> bytes, size_t at);
// At most capacity characters, whatever the length byte claims.
std::string GetShortString(std::span<const uint8_t> bytes, size_t at, size_t capacity);
// Up to the first NUL, never beyond the field's width.
std::string GetText(std::span<const uint8_t> bytes, size_t at, size_t width);
// A 6-byte real: byte 0 the exponent with bias 129 (0 is the value 0), bytes
// 1..5 a little-endian 40-bit word of the sign (top bit) and a 39-bit
// fraction. Every such value is finite: at most about 1.7e38 in magnitude.
double GetReal48(std::span<const uint8_t> bytes, size_t at);

void PutU8(std::span<uint8_t> bytes, size_t at, uint8_t value);
void PutU16(std::span<uint8_t> bytes, size_t at, uint16_t value);
void PutI16(std::span<uint8_t> bytes, size_t at, int16_t value);
void PutU32(std::span<uint8_t> bytes, size_t at, uint32_t value);
void PutI32(std::span<uint8_t> bytes, size_t at, int32_t value);
void PutDouble(std::span<uint8_t> bytes, size_t at, double value);
// Rounded to 39 fraction bits, halves away from zero. A value too small for
// the exponent 1, and a NaN, is written as six zero bytes; a value too large,
// infinities included, as the largest 6-byte real of its sign.
void PutReal48(std::span<uint8_t> bytes, size_t at, double value);
void PutBool(std::span<uint8_t> bytes, size_t at, bool value);
// The text must fit the capacity; unused character bytes are zero.
void PutShortString(std::span<uint8_t> bytes, size_t at, size_t capacity, const std::string& text);
// The text must fit the width; the rest of the field is NUL.
void PutText(std::span<uint8_t> bytes, size_t at, size_t width, const std::string& text);

// A record's fields are listed once, in a function template over the coder,
// and serve both directions: TWriter puts each field at its offset, TReader
// gets it back into the same field (a field of another width does not compile).
class TWriter {
public:
  explicit TWriter(std::span<uint8_t> bytes) : FBytes(bytes) {}
  void U8(size_t at, uint8_t value) { PutU8(FBytes, at, value); }
  void U16(size_t at, uint16_t value) { PutU16(FBytes, at, value); }
  void I16(size_t at, int16_t value) { PutI16(FBytes, at, value); }
  void U32(size_t at, uint32_t value) { PutU32(FBytes, at, value); }
  void I32(size_t at, int32_t value) { PutI32(FBytes, at, value); }
  void Double(size_t at, double value) { PutDouble(FBytes, at, value); }
  void Real48(size_t at, double value) { PutReal48(FBytes, at, value); }
  void Bool(size_t at, bool value) { PutBool(FBytes, at, value); }
  void ShortString(size_t at, size_t capacity, const std::string& text) {
    PutShortString(FBytes, at, capacity, text);
  }
  void Text(size_t at, size_t width, const std::string& text) { PutText(FBytes, at, width, text); }
  template <size_t N> void Bytes(size_t at, const std::array<uint8_t, N>& from) {
    for (size_t k = 0; k < N; ++k)
      PutU8(FBytes, at + k, from[k]);
  }

private:
  std::span<uint8_t> FBytes;
};

class TReader {
public:
  explicit TReader(std::span<const uint8_t> bytes) : FBytes(bytes) {}
  void U8(size_t at, uint8_t& value) { value = GetU8(FBytes, at); }
  void U16(size_t at, uint16_t& value) { value = GetU16(FBytes, at); }
  void I16(size_t at, int16_t& value) { value = GetI16(FBytes, at); }
  void U32(size_t at, uint32_t& value) { value = GetU32(FBytes, at); }
  void I32(size_t at, int32_t& value) { value = GetI32(FBytes, at); }
  void Double(size_t at, double& value) { value = GetDouble(FBytes, at); }
  void Real48(size_t at, double& value) { value = GetReal48(FBytes, at); }
  void Bool(size_t at, bool& value) { value = GetBool(FBytes, at); }
  void ShortString(size_t at, size_t capacity, std::string& text) {
    text = GetShortString(FBytes, at, capacity);
  }
  void Text(size_t at, size_t width, std::string& text) { text = GetText(FBytes, at, width); }
  template <size_t N> void Bytes(size_t at, std::array<uint8_t, N>& to) {
    for (size_t k = 0; k < N; ++k)
      to[k] = GetU8(FBytes, at + k);
  }

private:
  std::span<const uint8_t> FBytes;
};

} // namespace record

inline constexpr size_t JigInfoSize = 4457;
inline constexpr size_t JigStateSize = 27;
inline constexpr size_t JigTextWidth = 1025;

// The description of the current jigsaw and the progress of its play.
struct TJigInfo {
  int16_t FormatVersion = 0;
  std::array<uint8_t, 16> Reserved1{};
  int32_t MaskBytes = 0;
  std::string Version;  // capacity 15
  double Created = 0;   // days since 1899-12-30, fraction = time of day
  std::string Title;    // capacity 64
  std::string Creator;  // capacity 64
  std::string InfoText; // text buffer of 1025 bytes
  std::array<uint8_t, 3063> Reserved2{};
  int32_t CutStyle = 0;
  std::array<uint8_t, 8> Reserved3{};
  int16_t RequestedPieces = 0;
  uint16_t PieceCount = 0;
  uint16_t Columns = 0;
  uint16_t Rows = 0;
  int16_t Reserved4 = 0;
  uint16_t Oddness = 0;
  int32_t Seed = 0;
  int32_t NextGroupId = 0;
  uint16_t PictureWidth = 0;
  uint16_t PictureHeight = 0;
  uint16_t ScaledWidth = 0;
  uint16_t ScaledHeight = 0;
  uint16_t CellSize = 0;
  uint16_t PieceExtent = 0;
  uint16_t SheetWidth = 0;
  uint16_t SheetHeight = 0;
  bool Solved = false;
  uint16_t SolvedCount = 0;
  int32_t Seconds = 0;
  uint16_t CheatCount = 0;
  bool AutoSolveUsed = false;
  bool ShowInfoText = false;
  std::string Reserved5; // capacity 64
  std::string Reserved6; // capacity 64
  int16_t Scale = 0;
  int16_t Reserved7 = 0;
  friend bool operator==(const TJigInfo&, const TJigInfo&) = default;
};

// The board and tray state, written right behind TJigInfo in a saved game.
struct TJigState {
  int32_t Reserved1 = 0;
  int32_t Reserved2 = 0;
  uint16_t TrayCount = 0;
  uint16_t FirstTrayButton = 0;
  bool TimerMode = false;
  bool CountDown = false;
  bool FixedTime = false;
  int32_t TimeLimit = 0;
  int32_t BackColor = 0;
  int32_t TrayStackCounter = 0;
  friend bool operator==(const TJigState&, const TJigState&) = default;
};

// Texts longer than their field are an internal error (InternalError from ZODU_ASSERT).
std::array<uint8_t, JigInfoSize> EncodeJigInfo(const TJigInfo& info);
// bytes must hold exactly JigInfoSize bytes.
TJigInfo DecodeJigInfo(std::span<const uint8_t> bytes);
std::array<uint8_t, JigStateSize> EncodeJigState(const TJigState& state);
// bytes must hold exactly JigStateSize bytes.
TJigState DecodeJigState(std::span<const uint8_t> bytes);

// The defaults of a saved game too old to carry the state; CountDown keeps its
// value. backColor is the main window's current colour.
void ResetJigState(TJigState& state, int32_t backColor);
