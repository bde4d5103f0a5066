#include "util/jiginfo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "util/error.h"

namespace record {

namespace {

// The 6-byte real's exponent bias and the sign bit above its fraction.
constexpr int Real48Bias = 129;
constexpr int Real48FractionBits = 39;
constexpr uint64_t Real48Sign = uint64_t{1} << Real48FractionBits;
constexpr uint64_t Real48FractionMask = Real48Sign - 1;

void CheckRange(size_t size, size_t at, size_t width) {
  ZODU_ASSERT(at <= size && width <= size - at);
}

uint64_t GetLittle(std::span<const uint8_t> bytes, size_t at, size_t width) {
  CheckRange(bytes.size(), at, width);
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value |= static_cast<uint64_t>(bytes[at + i]) << (8 * i);
  return value;
}

void PutLittle(std::span<uint8_t> bytes, size_t at, size_t width, uint64_t value) {
  CheckRange(bytes.size(), at, width);
  for (size_t i = 0; i < width; ++i)
    bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

uint8_t GetU8(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint8_t>(GetLittle(bytes, at, 1));
}
uint16_t GetU16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(GetLittle(bytes, at, 2));
}
int16_t GetI16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<int16_t>(GetU16(bytes, at));
}
uint32_t GetU32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(GetLittle(bytes, at, 4));
}
int32_t GetI32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<int32_t>(GetU32(bytes, at));
}
double GetDouble(std::span<const uint8_t> bytes, size_t at) {
  return std::bit_cast<double>(GetLittle(bytes, at, 8));
}
bool GetBool(std::span<const uint8_t> bytes, size_t at) {
  return GetU8(bytes, at) != 0;
}

double GetReal48(std::span<const uint8_t> bytes, size_t at) {
  CheckRange(bytes.size(), at, 6);
  const int exponent = bytes[at];
  if (exponent == 0) return 0;
  const uint64_t word = GetLittle(bytes, at + 1, 5);
  // 1 + f / 2^39 has 40 significant bits: exact in a double.
  const double mantissa =
      1 + std::ldexp(static_cast<double>(word & Real48FractionMask), -Real48FractionBits);
  const double magnitude = std::ldexp(mantissa, exponent - Real48Bias);
  return (word & Real48Sign) != 0 ? -magnitude : magnitude;
}

std::string GetShortString(std::span<const uint8_t> bytes, size_t at, size_t capacity) {
  CheckRange(bytes.size(), at, capacity + 1);
  size_t length = std::min<size_t>(bytes[at], capacity);
  const uint8_t* first = bytes.data() + at + 1;
  return std::string(first, first + length);
}

std::string GetText(std::span<const uint8_t> bytes, size_t at, size_t width) {
  CheckRange(bytes.size(), at, width);
  const uint8_t* first = bytes.data() + at;
  const uint8_t* last = std::find(first, first + width, uint8_t{0});
  return std::string(first, last);
}

void PutU8(std::span<uint8_t> bytes, size_t at, uint8_t value) {
  PutLittle(bytes, at, 1, value);
}
void PutU16(std::span<uint8_t> bytes, size_t at, uint16_t value) {
  PutLittle(bytes, at, 2, value);
}
void PutI16(std::span<uint8_t> bytes, size_t at, int16_t value) {
  PutU16(bytes, at, static_cast<uint16_t>(value));
}
void PutU32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
  PutLittle(bytes, at, 4, value);
}
void PutI32(std::span<uint8_t> bytes, size_t at, int32_t value) {
  PutU32(bytes, at, static_cast<uint32_t>(value));
}
void PutDouble(std::span<uint8_t> bytes, size_t at, double value) {
  PutLittle(bytes, at, 8, std::bit_cast<uint64_t>(value));
}
void PutBool(std::span<uint8_t> bytes, size_t at, bool value) {
  PutU8(bytes, at, value ? 1 : 0);
}

void PutReal48(std::span<uint8_t> bytes, size_t at, double value) {
  CheckRange(bytes.size(), at, 6);
  std::fill_n(bytes.data() + at, 6, uint8_t{0});
  if (value == 0 || std::isnan(value)) return;
  int exponent = 256; // beyond the largest: an infinity
  uint64_t bits = 0;
  if (std::isfinite(value)) {
    int binary = 0;
    // |value| = m x 2^(binary - 1) with m in [1, 2); the 40 bits of m are
    // rounded as a whole, so a carry into the next power of two moves the exponent.
    const double m = 2 * std::fabs(std::frexp(value, &binary));
    bits = static_cast<uint64_t>(std::round(std::ldexp(m, Real48FractionBits)));
    exponent = binary - 1 + Real48Bias;
    if (bits == uint64_t{2} << Real48FractionBits) {
      bits >>= 1;
      ++exponent;
    }
  }
  if (exponent < 1) return;
  if (exponent > 255) {
    exponent = 255;
    bits = Real48FractionMask;
  }
  bytes[at] = static_cast<uint8_t>(exponent);
  PutLittle(bytes, at + 1, 5, (bits & Real48FractionMask) | (std::signbit(value) ? Real48Sign : 0));
}

void PutShortString(std::span<uint8_t> bytes, size_t at, size_t capacity, const std::string& text) {
  CheckRange(bytes.size(), at, capacity + 1);
  ZODU_ASSERT(text.size() <= capacity);
  bytes[at] = static_cast<uint8_t>(text.size());
  std::fill_n(bytes.data() + at + 1, capacity, uint8_t{0});
  std::memcpy(bytes.data() + at + 1, text.data(), text.size());
}

void PutText(std::span<uint8_t> bytes, size_t at, size_t width, const std::string& text) {
  CheckRange(bytes.size(), at, width);
  ZODU_ASSERT(text.size() <= width);
  std::fill_n(bytes.data() + at, width, uint8_t{0});
  std::memcpy(bytes.data() + at, text.data(), text.size());
}

} // namespace record

namespace {

// Byte offsets of the TJigInfo fields.
enum JigInfoOffset : size_t {
  jiFormatVersion = 0,
  jiReserved1 = 2,
  jiMaskBytes = 18,
  jiVersion = 22,
  jiCreated = 38,
  jiTitle = 46,
  jiCreator = 111,
  jiInfoText = 176,
  jiReserved2 = 1201,
  jiCutStyle = 4264,
  jiReserved3 = 4268,
  jiRequestedPieces = 4276,
  jiPieceCount = 4278,
  jiColumns = 4280,
  jiRows = 4282,
  jiReserved4 = 4284,
  jiOddness = 4286,
  jiSeed = 4288,
  jiNextGroupId = 4292,
  jiPictureWidth = 4296,
  jiPictureHeight = 4298,
  jiScaledWidth = 4300,
  jiScaledHeight = 4302,
  jiCellSize = 4304,
  jiPieceExtent = 4306,
  jiSheetWidth = 4308,
  jiSheetHeight = 4310,
  jiSolved = 4312,
  jiSolvedCount = 4313,
  jiSeconds = 4315,
  jiCheatCount = 4319,
  jiAutoSolveUsed = 4321,
  jiShowInfoText = 4322,
  jiReserved5 = 4323,
  jiReserved6 = 4388,
  jiScale = 4453,
  jiReserved7 = 4455,
};

// Byte offsets of the TJigState fields.
enum JigStateOffset : size_t {
  jsReserved1 = 0,
  jsReserved2 = 4,
  jsTrayCount = 8,
  jsFirstTrayButton = 10,
  jsTimerMode = 12,
  jsCountDown = 13,
  jsFixedTime = 14,
  jsTimeLimit = 15,
  jsBackColor = 19,
  jsTrayStackCounter = 23,
};

// Each record's fields once, for both directions.
template <class Coder, class Info> void JigInfoFields(Coder& c, Info& i) {
  c.I16(jiFormatVersion, i.FormatVersion);
  c.Bytes(jiReserved1, i.Reserved1);
  c.I32(jiMaskBytes, i.MaskBytes);
  c.ShortString(jiVersion, 15, i.Version);
  c.Double(jiCreated, i.Created);
  c.ShortString(jiTitle, 64, i.Title);
  c.ShortString(jiCreator, 64, i.Creator);
  c.Text(jiInfoText, JigTextWidth, i.InfoText);
  c.Bytes(jiReserved2, i.Reserved2);
  c.I32(jiCutStyle, i.CutStyle);
  c.Bytes(jiReserved3, i.Reserved3);
  c.I16(jiRequestedPieces, i.RequestedPieces);
  c.U16(jiPieceCount, i.PieceCount);
  c.U16(jiColumns, i.Columns);
  c.U16(jiRows, i.Rows);
  c.I16(jiReserved4, i.Reserved4);
  c.U16(jiOddness, i.Oddness);
  c.I32(jiSeed, i.Seed);
  c.I32(jiNextGroupId, i.NextGroupId);
  c.U16(jiPictureWidth, i.PictureWidth);
  c.U16(jiPictureHeight, i.PictureHeight);
  c.U16(jiScaledWidth, i.ScaledWidth);
  c.U16(jiScaledHeight, i.ScaledHeight);
  c.U16(jiCellSize, i.CellSize);
  c.U16(jiPieceExtent, i.PieceExtent);
  c.U16(jiSheetWidth, i.SheetWidth);
  c.U16(jiSheetHeight, i.SheetHeight);
  c.Bool(jiSolved, i.Solved);
  c.U16(jiSolvedCount, i.SolvedCount);
  c.I32(jiSeconds, i.Seconds);
  c.U16(jiCheatCount, i.CheatCount);
  c.Bool(jiAutoSolveUsed, i.AutoSolveUsed);
  c.Bool(jiShowInfoText, i.ShowInfoText);
  c.ShortString(jiReserved5, 64, i.Reserved5);
  c.ShortString(jiReserved6, 64, i.Reserved6);
  c.I16(jiScale, i.Scale);
  c.I16(jiReserved7, i.Reserved7);
}

template <class Coder, class State> void JigStateFields(Coder& c, State& s) {
  c.I32(jsReserved1, s.Reserved1);
  c.I32(jsReserved2, s.Reserved2);
  c.U16(jsTrayCount, s.TrayCount);
  c.U16(jsFirstTrayButton, s.FirstTrayButton);
  c.Bool(jsTimerMode, s.TimerMode);
  c.Bool(jsCountDown, s.CountDown);
  c.Bool(jsFixedTime, s.FixedTime);
  c.I32(jsTimeLimit, s.TimeLimit);
  c.I32(jsBackColor, s.BackColor);
  c.I32(jsTrayStackCounter, s.TrayStackCounter);
}

} // namespace

std::array<uint8_t, JigInfoSize> EncodeJigInfo(const TJigInfo& info) {
  std::array<uint8_t, JigInfoSize> out{};
  record::TWriter writer(out);
  JigInfoFields(writer, info);
  return out;
}

TJigInfo DecodeJigInfo(std::span<const uint8_t> bytes) {
  ZODU_ASSERT(bytes.size() == JigInfoSize);
  TJigInfo info;
  record::TReader reader(bytes);
  JigInfoFields(reader, info);
  return info;
}

std::array<uint8_t, JigStateSize> EncodeJigState(const TJigState& state) {
  std::array<uint8_t, JigStateSize> out{};
  record::TWriter writer(out);
  JigStateFields(writer, state);
  return out;
}

TJigState DecodeJigState(std::span<const uint8_t> bytes) {
  ZODU_ASSERT(bytes.size() == JigStateSize);
  TJigState state;
  record::TReader reader(bytes);
  JigStateFields(reader, state);
  return state;
}

void ResetJigState(TJigState& state, int32_t backColor) {
  state.Reserved1 = 0;
  state.Reserved2 = 0;
  state.TrayCount = 0;
  state.FirstTrayButton = 1;
  state.TimerMode = false;
  state.FixedTime = false;
  state.TimeLimit = 600;
  state.BackColor = backColor;
  state.TrayStackCounter = 0;
}
