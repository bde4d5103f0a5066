#include "game/saved_game.h"

#include <cmath>
#include <set>

#include "game/limits.h"
#include "gfx/jpeg.h"
#include "pieces/config.h"
#include "util/error.h"

namespace {

// Group and stacking numbers grow by one a lift; far beyond any game, and
// well clear of the 32-bit limit that later increments would cross.
constexpr int32_t MaxNextGroupId = int32_t{1} << 30;
// A relative place is a board or tray coordinate scaled by the picture: a
// board of 32767 pixels and a picture of 16384 keep it well inside a million,
// and the board arithmetic on it stays far from the 32-bit limit.
constexpr double MaxRelativePlace = 1'000'000;

// Byte offsets of the three piece records, the few tray and options fields
// checked here.
enum PieceAOffset : size_t { paHomeX = 0, paHomeY = 2, paWidth = 4, paHeight = 6, paColorKey = 8 };
enum PieceBOffset : size_t {
  pbRelX = 0,
  pbRelY = 6,
  pbGroup = 12,
  pbRandomKey = 16,
  pbRotation = 18,
  pbJoined = 19,
  pbSurrounded = 20,
  pbPlaced = 21
};
enum TrayOffset : size_t { trNumber = 0 };
enum OptionsOffset : size_t { opBoardWidth = 14, opBoardHeight = 18, opEndMark = 22 };

std::string Count(size_t n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string Range(int64_t low, int64_t high) {
  return "outside " + std::to_string(low) + " to " + std::to_string(high);
}

std::string Size(int64_t width, int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The file's sections one after another; a file that ends early names the
// section it ends in.
class TSectionReader {
public:
  explicit TSectionReader(std::span<const uint8_t> bytes) : FBytes(bytes) {}

  std::span<const uint8_t> Take(size_t size, const std::string& section) {
    if (FBytes.size() - FAt < size) throw ZoduError("the file is too short for its " + section);
    const std::span<const uint8_t> part = FBytes.subspan(FAt, size);
    FAt += size;
    return part;
  }

  std::span<const uint8_t> TakeAtMost(size_t size) {
    return Take(std::min(size, FBytes.size() - FAt), "");
  }

private:
  std::span<const uint8_t> FBytes;
  size_t FAt = 0;
};

TSavedPiece DecodePiece(std::span<const uint8_t> a, std::span<const uint8_t> b,
                        std::span<const uint8_t> c) {
  using namespace record;
  TSavedPiece p;
  p.HomeX = GetI16(a, paHomeX);
  p.HomeY = GetI16(a, paHomeY);
  p.Width = GetU16(a, paWidth);
  p.Height = GetU16(a, paHeight);
  p.ColorKey = GetU32(a, paColorKey);
  p.RelX = GetReal48(b, pbRelX);
  p.RelY = GetReal48(b, pbRelY);
  p.Group = GetI32(b, pbGroup);
  p.RandomKey = GetU16(b, pbRandomKey);
  p.Rotation = GetU8(b, pbRotation);
  p.Joined = GetBool(b, pbJoined);
  p.Surrounded = GetBool(b, pbSurrounded);
  p.Placed = GetBool(b, pbPlaced);
  p.Tray = GetU16(c, 0);
  return p;
}

void CheckPieces(const TSavedGame& game) {
  const int32_t next = game.Info.NextGroupId;
  if (next < 0 || next > MaxNextGroupId)
    throw ZoduError("the next group number " + std::to_string(next) + " is " +
                    Range(0, MaxNextGroupId));
  for (size_t k = 0; k < game.Pieces.size(); ++k) {
    const TSavedPiece& p = game.Pieces[k];
    const std::string piece = "piece " + std::to_string(k);
    if (p.Rotation > 3) throw ZoduError(piece + " has rotation " + std::to_string(p.Rotation));
    if (p.Group < 0 || p.Group > next)
      throw ZoduError(piece + " has group " + std::to_string(p.Group) + ", " + Range(0, next));
    // Written as a comparison that a NaN fails, should a place ever come from elsewhere.
    if (!(std::fabs(p.RelX) <= MaxRelativePlace && std::fabs(p.RelY) <= MaxRelativePlace))
      throw ZoduError(
          piece + " has a relative place " +
          Range(-static_cast<int64_t>(MaxRelativePlace), static_cast<int64_t>(MaxRelativePlace)));
  }
}

// Number 0 would take every piece of the board, a repeated number would split
// a tray's pieces between two trays, and a piece in a tray the file lacks
// would lie nowhere.
void CheckTrays(const TSavedGame& game) {
  std::set<uint16_t> numbers;
  for (size_t at = 0; at < game.TrayRecords.size(); at += SavedTrayRecordSize) {
    const uint16_t number = record::GetU16(game.TrayRecords, at + trNumber);
    if (number == 0) throw ZoduError("a tray has the number 0, which is the board's");
    if (!numbers.insert(number).second)
      throw ZoduError("the tray number " + std::to_string(number) + " is repeated");
  }
  for (size_t k = 0; k < game.Pieces.size(); ++k) {
    const uint16_t tray = game.Pieces[k].Tray;
    if (tray != 0 && numbers.count(tray) == 0)
      throw ZoduError("piece " + std::to_string(k) + " lies in tray " + std::to_string(tray) +
                      ", which the file does not hold");
  }
}

size_t TraysAfterBoard(const TSavedGame& game) {
  if (!game.HasState || game.State.TrayCount < 2) return 0;
  return game.State.TrayCount - 1u;
}

} // namespace

TSavedGame ParseSavedGame(std::span<const uint8_t> bytes) {
  TSectionReader file(bytes);
  TSavedGame game;
  game.Info = DecodeJigInfo(file.Take(JigInfoSize, "description"));
  game.HasState = game.Info.FormatVersion >= 3;
  if (game.HasState) game.State = DecodeJigState(file.Take(JigStateSize, "board state"));

  const size_t count = game.Info.PieceCount;
  const std::string pieces = Count(count, "piece");
  const std::span<const uint8_t> a = file.Take(count * PieceRecordASize, pieces);
  const std::span<const uint8_t> b = file.Take(count * PieceRecordBSize, pieces);
  const std::span<const uint8_t> c = file.Take(count * PieceRecordCSize, pieces);
  game.Pieces.reserve(count);
  for (size_t k = 0; k < count; ++k)
    game.Pieces.push_back(DecodePiece(a.subspan(k * PieceRecordASize, PieceRecordASize),
                                      b.subspan(k * PieceRecordBSize, PieceRecordBSize),
                                      c.subspan(k * PieceRecordCSize, PieceRecordCSize)));

  const size_t trays = TraysAfterBoard(game);
  const std::span<const uint8_t> records =
      file.Take(trays * SavedTrayRecordSize, Count(trays, "tray") + " after the board");
  game.TrayRecords.assign(records.begin(), records.end());
  const std::span<const uint8_t> options = file.TakeAtMost(SavedOptionsSize);
  game.Options.assign(options.begin(), options.end());

  CheckPieces(game);
  CheckTrays(game);
  return game;
}

void CheckSavedGameFits(const TSavedGame& game, const TPuzzleFacts& puzzle) {
  const TJigInfo& i = game.Info;
  if (i.PieceCount != puzzle.PieceCount)
    throw ZoduError("it was saved from a puzzle of " + Count(i.PieceCount, "piece") + ", not " +
                    std::to_string(puzzle.PieceCount));
  if (i.Columns != puzzle.Columns || i.Rows != puzzle.Rows)
    throw ZoduError("it was saved from a puzzle of " + Size(i.Columns, i.Rows) + " pieces, not " +
                    Size(puzzle.Columns, puzzle.Rows));
  if (i.PictureWidth != puzzle.PictureWidth || i.PictureHeight != puzzle.PictureHeight)
    throw ZoduError("it was saved from a picture of " + Size(i.PictureWidth, i.PictureHeight) +
                    " pixels, not " + Size(puzzle.PictureWidth, puzzle.PictureHeight));
  if (i.CutStyle < MinCutStyle || i.CutStyle > MaxCutStyle)
    throw ZoduError("the cut style " + std::to_string(i.CutStyle) + " is " +
                    Range(MinCutStyle, MaxCutStyle));
  if (i.Oddness < MinOddness || i.Oddness > MaxOddness)
    throw ZoduError("the oddness " + std::to_string(i.Oddness) + " is " +
                    Range(MinOddness, MaxOddness));
  if (i.Scale < MinScale || i.Scale > MaxScale)
    throw ZoduError("the scale " + std::to_string(i.Scale) + " is " + Range(MinScale, MaxScale));

  // The cut that follows a resume scales the picture as the piece size dialog does.
  const int64_t width = int64_t{i.PictureWidth} * i.Scale / 100;
  const int64_t height = int64_t{i.PictureHeight} * i.Scale / 100;
  const std::string scaled = "at the scale " + std::to_string(i.Scale) + " the picture would be " +
                             Size(width, height) + " pixels";
  if (width > gfx::MaxPictureSide || height > gfx::MaxPictureSide)
    throw ZoduError(scaled + ", larger than a cut can take");
  if (width < 1 || height < 1) throw ZoduError(scaled + ", too small to cut");

  // A short section or another end mark is not the player's: the options
  // reader keeps the menus' settings for it.
  const std::span<const uint8_t> options(game.Options);
  if (options.size() == SavedOptionsSize && record::GetI32(options, opEndMark) == OptionsEndMark) {
    const int32_t boardWidth = record::GetI32(options, opBoardWidth);
    const int32_t boardHeight = record::GetI32(options, opBoardHeight);
    if (boardWidth < MinBoardSide || boardWidth > MaxBoardSide || boardHeight < MinBoardSide ||
        boardHeight > MaxBoardSide)
      throw ZoduError("the board of " + Size(boardWidth, boardHeight) + " pixels is " +
                      Range(MinBoardSide, MaxBoardSide) + " a side");
  }
}

std::vector<uint8_t> EncodeSavedGame(const TSavedGame& game) {
  using namespace record;
  const size_t count = game.Info.PieceCount;
  const size_t trays = game.State.TrayCount < 2 ? 0 : game.State.TrayCount - 1u;
  ZODU_ASSERT(game.Pieces.size() == count);
  ZODU_ASSERT(game.TrayRecords.size() == trays * SavedTrayRecordSize);
  ZODU_ASSERT(game.Options.size() <= SavedOptionsSize);

  TJigInfo info = game.Info;
  const bool noHeights = info.FormatVersion < 0;
  if (info.FormatVersion <= 2) info.FormatVersion = 3;

  std::vector<uint8_t> out(JigInfoSize + JigStateSize +
                           count * (PieceRecordASize + PieceRecordBSize + PieceRecordCSize));
  const std::span<uint8_t> bytes(out);
  const auto infoBytes = EncodeJigInfo(info);
  const auto stateBytes = EncodeJigState(game.State);
  std::copy(infoBytes.begin(), infoBytes.end(), out.begin());
  std::copy(stateBytes.begin(), stateBytes.end(), out.begin() + JigInfoSize);

  const size_t a = JigInfoSize + JigStateSize;
  const size_t b = a + count * PieceRecordASize;
  const size_t c = b + count * PieceRecordBSize;
  for (size_t k = 0; k < count; ++k) {
    const TSavedPiece& p = game.Pieces[k];
    const std::span<uint8_t> ra = bytes.subspan(a + k * PieceRecordASize, PieceRecordASize);
    PutI16(ra, paHomeX, p.HomeX);
    PutI16(ra, paHomeY, p.HomeY);
    PutU16(ra, paWidth, p.Width);
    PutU16(ra, paHeight, noHeights ? uint16_t{0} : p.Height);
    PutU32(ra, paColorKey, p.ColorKey);
    const std::span<uint8_t> rb = bytes.subspan(b + k * PieceRecordBSize, PieceRecordBSize);
    PutReal48(rb, pbRelX, p.RelX);
    PutReal48(rb, pbRelY, p.RelY);
    PutI32(rb, pbGroup, p.Group);
    PutU16(rb, pbRandomKey, p.RandomKey);
    PutU8(rb, pbRotation, p.Rotation);
    PutBool(rb, pbJoined, p.Joined);
    PutBool(rb, pbSurrounded, p.Surrounded);
    PutBool(rb, pbPlaced, p.Placed);
    PutU16(bytes, c + k * PieceRecordCSize, p.Tray);
  }
  out.insert(out.end(), game.TrayRecords.begin(), game.TrayRecords.end());
  out.insert(out.end(), game.Options.begin(), game.Options.end());
  return out;
}
