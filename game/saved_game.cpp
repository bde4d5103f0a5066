#include "game/saved_game.h"

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "board/boxes.h"
#include "game/limits.h"
#include "gfx/jpeg.h"
#include "pieces/config.h"
#include "util/error.h"

namespace {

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
static_assert(SavedTrayRecordSize == TrayRecordSize);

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

// A piece's fields in its three sections, once for both directions.
template <class Coder, class Piece> void PieceAFields(Coder& c, Piece& p) {
  c.I16(paHomeX, p.HomeX);
  c.I16(paHomeY, p.HomeY);
  c.U16(paWidth, p.Width);
  c.U16(paHeight, p.Height);
  c.U32(paColorKey, p.ColorKey);
}

template <class Coder, class Piece> void PieceBFields(Coder& c, Piece& p) {
  c.Real48(pbRelX, p.RelX);
  c.Real48(pbRelY, p.RelY);
  c.I32(pbGroup, p.Group);
  c.U16(pbRandomKey, p.RandomKey);
  c.U8(pbRotation, p.Rotation);
  c.Bool(pbJoined, p.Joined);
  c.Bool(pbSurrounded, p.Surrounded);
  c.Bool(pbPlaced, p.Placed);
}

template <class Coder, class Piece> void PieceCFields(Coder& c, Piece& p) {
  c.U16(0, p.Tray);
}

TSavedPiece DecodePiece(std::span<const uint8_t> a, std::span<const uint8_t> b,
                        std::span<const uint8_t> c) {
  TSavedPiece p;
  record::TReader ra(a), rb(b), rc(c);
  PieceAFields(ra, p);
  PieceBFields(rb, p);
  PieceCFields(rc, p);
  return p;
}

// A layout this player does not know could put anything anywhere: the
// version is checked before it decides what follows the description.
void CheckFormatVersion(int16_t version) {
  if (version < 0 || (version >= MinFormatVersion && version <= MaxFormatVersion)) return;
  throw ZoduError("the format version " + std::to_string(version) +
                  " is not one this player reads");
}

void CheckPieces(const TSavedGame& game) {
  const int32_t next = game.Info.NextGroupId;
  if (next < 0 || next > MaxStackNumber)
    throw ZoduError("the next group number " + std::to_string(next) + " is " +
                    Range(0, MaxStackNumber));
  for (size_t k = 0; k < game.Pieces.size(); ++k) {
    const TSavedPiece& p = game.Pieces[k];
    const std::string piece = "piece " + std::to_string(k);
    if (p.Rotation > 3) throw ZoduError(piece + " has rotation " + std::to_string(p.Rotation));
    // Every group number a game gives out is below the next one: a group at
    // or above it would merge with the next group lifted.
    if (p.Group < 0 || p.Group >= next)
      throw ZoduError(piece + " has group " + std::to_string(p.Group) + ", " +
                      Range(0, int64_t{next} - 1));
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

bool Within(int64_t value, int64_t low, int64_t high) {
  return value >= low && value <= high;
}

// The clock and the counters the status line shows.
void CheckProgress(const TSavedGame& game) {
  const TJigInfo& i = game.Info;
  if (!Within(i.Seconds, 0, MaxPlaySeconds))
    throw ZoduError("the playing time of " + std::to_string(i.Seconds) + " seconds is " +
                    Range(0, MaxPlaySeconds));
  if (game.HasState && !Within(game.State.TimeLimit, 0, MaxPlaySeconds))
    throw ZoduError("the time limit of " + std::to_string(game.State.TimeLimit) + " seconds is " +
                    Range(0, MaxPlaySeconds));
  if (i.SolvedCount > i.PieceCount)
    throw ZoduError("the solved count " + std::to_string(i.SolvedCount) + " is " +
                    Range(0, i.PieceCount));
}

// The grid neighbours of piece k as the joining code finds them: up, right,
// down and left, none beyond the grid's border or the piece list.
std::array<int64_t, 4> GridNeighbours(int64_t k, int64_t columns, int64_t count) {
  std::array<int64_t, 4> n{-1, -1, -1, -1};
  if (columns <= 0) return n;
  if (k >= columns) n[0] = k - columns;
  if (k % columns != columns - 1) n[1] = k + 1;
  if (k <= count - columns - 1) n[2] = k + columns;
  if (k % columns != 0) n[3] = k - 1;
  for (int64_t& index : n)
    if (index >= count) index = -1;
  return n;
}

// What every lift, drop, join, unlock and turn of a game keeps, and what the
// hint and auto-solve rely on to find an open piece and to end: the pieces of
// a group of two or more are joined, lie in one tray and are turned alike; a
// piece alone in its group is not joined; the solved count is the number of
// joined pieces; a piece marked surrounded has every grid neighbour in its
// group. A game marked solved joined its pieces once; an unlock may loosen
// some of them again afterwards, but not every one without a long effort, so
// a solved mark with nothing joined is a damaged one. Returns, for each
// piece, whether it is the first of its group (the lowest index), whose
// relative place decides where the whole group lies.
std::vector<bool> CheckGroups(const TSavedGame& game, int columns) {
  const std::vector<TSavedPiece>& pieces = game.Pieces;
  std::unordered_map<int32_t, std::pair<size_t, size_t>> groups; // first piece, size
  for (size_t k = 0; k < pieces.size(); ++k) {
    auto [at, made] = groups.try_emplace(pieces[k].Group, k, 0);
    ++at->second.second;
  }
  std::vector<bool> first(pieces.size());
  size_t joined = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const TSavedPiece& p = pieces[k];
    const auto [head, size] = groups.at(p.Group);
    const std::string piece = "piece " + std::to_string(k);
    const std::string ofGroup = "piece " + std::to_string(head) + " of its group";
    first[k] = head == k;
    if (p.Joined && size == 1) throw ZoduError(piece + " is joined but alone in its group");
    if (!p.Joined && size > 1)
      throw ZoduError(piece + " is not joined, yet its group " + std::to_string(p.Group) +
                      " holds " + Count(size, "piece"));
    if (p.Tray != pieces[head].Tray)
      throw ZoduError(piece + " lies in another tray than " + ofGroup);
    if (p.Rotation != pieces[head].Rotation)
      throw ZoduError(piece + " is turned otherwise than " + ofGroup);
    joined += p.Joined ? 1 : 0;
  }
  if (game.Info.SolvedCount != joined)
    throw ZoduError("the solved count " + std::to_string(game.Info.SolvedCount) +
                    " differs from the " + Count(joined, "joined piece"));
  if (game.Info.Solved && joined == 0) throw ZoduError("it is marked solved with no piece joined");
  const int64_t count = static_cast<int64_t>(pieces.size());
  for (int64_t k = 0; k < count; ++k) {
    const TSavedPiece& p = pieces[static_cast<size_t>(k)];
    if (!p.Surrounded) continue;
    for (const int64_t n : GridNeighbours(k, columns, count))
      if (n >= 0 && pieces[static_cast<size_t>(n)].Group != p.Group)
        throw ZoduError("piece " + std::to_string(k) + " is marked surrounded, yet its neighbour " +
                        std::to_string(n) + " lies in another group");
  }
  return first;
}

// The frame around a tray's inner rectangle, where its pieces lie
// (TBox::InnerRect): 8 pixels at the sides and the bottom, 24 at the top.
constexpr int TrayFrameLeft = 8, TrayFrameTop = 24, TrayFrameWidth = 16, TrayFrameHeight = 32;

// Each tray where the board can draw, drag and raise it; by number.
std::map<int, TSavedTray> CheckTrayGeometry(const TSavedGame& game) {
  if (game.HasState && !Within(game.State.TrayStackCounter, 0, MaxStackNumber))
    throw ZoduError("the tray stack counter " + std::to_string(game.State.TrayStackCounter) +
                    " is " + Range(0, MaxStackNumber));
  std::map<int, TSavedTray> trays;
  for (size_t at = 0; at < game.TrayRecords.size(); at += SavedTrayRecordSize) {
    const TSavedTray t =
        DecodeTray(std::span<const uint8_t>(game.TrayRecords).subspan(at, SavedTrayRecordSize));
    const std::string tray = "tray " + std::to_string(t.Number);
    if (!Within(t.Left, -MaxTrayLeft, MaxTrayLeft))
      throw ZoduError(tray + " has its left side at " + std::to_string(t.Left) + ", " +
                      Range(-MaxTrayLeft, MaxTrayLeft));
    if (!Within(t.Top, -MaxTrayTop, MaxTrayTop))
      throw ZoduError(tray + " has its top at " + std::to_string(t.Top) + ", " +
                      Range(-MaxTrayTop, MaxTrayTop));
    if (!Within(t.Width, MinTrayWidth, MaxBoardWidth) ||
        !Within(t.Height, MinTrayHeight, MaxBoardHeight))
      throw ZoduError(tray + " is " + Size(t.Width, t.Height) + " pixels, outside " +
                      Size(MinTrayWidth, MinTrayHeight) + " to " +
                      Size(MaxBoardWidth, MaxBoardHeight));
    if (!Within(t.Stamp, 0, MaxStackNumber))
      throw ZoduError(tray + " has the stamp " + std::to_string(t.Stamp) + ", " +
                      Range(0, MaxStackNumber));
    trays.emplace(t.Number, t);
  }
  return trays;
}

// Where the board will put each piece from its relative place: onto the
// board (no larger than the largest board) or into its tray's inner
// rectangle, the offset from the container's corner in picture units scaled
// by the container's span. Every offset must be a board coordinate; and as a
// tray settles, the first piece of each of its groups is mapped back at once,
// the picture's side times its offset, which must stay inside 32 bits too.
void CheckPlaces(const TSavedGame& game, const std::map<int, TSavedTray>& trays,
                 const std::vector<bool>& first) {
  const double width = game.Info.PictureWidth, height = game.Info.PictureHeight;
  // The board maps every place of a picture without size onto the container's corner.
  if (width == 0 || height == 0) return;
  for (size_t k = 0; k < game.Pieces.size(); ++k) {
    const TSavedPiece& p = game.Pieces[k];
    const std::string piece = "piece " + std::to_string(k);
    if (p.Tray == 0) {
      if (!(std::fabs(p.RelX) * MaxBoardWidth / width <= MaxPlaceOffset &&
            std::fabs(p.RelY) * MaxBoardHeight / height <= MaxPlaceOffset))
        throw ZoduError(piece + " lies too far outside the board to be placed");
      continue;
    }
    const auto tray = trays.find(p.Tray);
    if (tray == trays.end())
      throw ZoduError(piece + " lies in tray " + std::to_string(p.Tray) +
                      ", which the file does not hold");
    const TSavedTray& t = tray->second;
    const double x = std::fabs(p.RelX - (t.Left + TrayFrameLeft)) * (t.Width - TrayFrameWidth);
    const double y = std::fabs(p.RelY - (t.Top + TrayFrameTop)) * (t.Height - TrayFrameHeight);
    const double perX = first[k] ? 1 : width, perY = first[k] ? 1 : height;
    if (!(x / perX <= MaxPlaceOffset && y / perY <= MaxPlaceOffset))
      throw ZoduError(piece + " lies too far outside tray " + std::to_string(t.Number) +
                      " to be placed");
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
  CheckFormatVersion(game.Info.FormatVersion);
  game.HasState = game.Info.FormatVersion >= 3;
  if (game.HasState) {
    game.State = DecodeJigState(file.Take(JigStateSize, "board state"));
    // The count says how many records to read and make into trays.
    if (game.State.TrayCount > MaxTrayCount)
      throw ZoduError("the board state counts " + Count(game.State.TrayCount, "tray") +
                      ", more than " + std::to_string(MaxTrayCount));
  }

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

  CheckProgress(game);
  const std::vector<bool> first = CheckGroups(game, puzzle.Columns);
  CheckPlaces(game, CheckTrayGeometry(game), first);

  // A short section or another end mark is not the player's: the options
  // reader keeps the menus' settings for it.
  const std::optional<TSavedOptions> options = DecodeOptions(game.Options);
  if (options && options->EndMark == OptionsEndMark) {
    const int32_t boardWidth = options->BoardWidth;
    const int32_t boardHeight = options->BoardHeight;
    if (!Within(boardWidth, MinBoardSide, MaxBoardWidth) ||
        !Within(boardHeight, MinBoardSide, MaxBoardHeight))
      throw ZoduError("the board of " + Size(boardWidth, boardHeight) + " pixels is outside " +
                      Size(MinBoardSide, MinBoardSide) + " to " +
                      Size(MaxBoardWidth, MaxBoardHeight));
  }
}

std::vector<uint8_t> EncodeSavedGame(const TSavedGame& game) {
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
    TSavedPiece p = game.Pieces[k];
    if (noHeights) p.Height = 0;
    record::TWriter ra(bytes.subspan(a + k * PieceRecordASize, PieceRecordASize));
    record::TWriter rb(bytes.subspan(b + k * PieceRecordBSize, PieceRecordBSize));
    record::TWriter rc(bytes.subspan(c + k * PieceRecordCSize, PieceRecordCSize));
    PieceAFields(ra, p);
    PieceBFields(rb, p);
    PieceCFields(rc, p);
  }
  out.insert(out.end(), game.TrayRecords.begin(), game.TrayRecords.end());
  out.insert(out.end(), game.Options.begin(), game.Options.end());
  return out;
}
