// The saved game file beside a gift: the description block, the board state,
// three piece sections, the tray records and the options section, at their
// fixed little-endian offsets. A file is read whole into a TSavedGame and
// checked before anything of it is used; a damaged one raises ZoduError with
// the reason and changes nothing. Nothing here knows the game object or a window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "board/boxes.h"
#include "pieces/config.h"
#include "util/jiginfo.h"

inline constexpr size_t PieceRecordASize = 12;
inline constexpr size_t PieceRecordBSize = 22;
inline constexpr size_t PieceRecordCSize = 2;
// The tray and options records are their layers' own.
inline constexpr size_t SavedTrayRecordSize = TrayRecordSize;
inline constexpr size_t SavedOptionsSize = OptionsSectionSize;

// One piece as a saved game keeps it (sections A, B and C).
struct TSavedPiece {
  int16_t HomeX = 0, HomeY = 0;
  uint16_t Width = 0, Height = 0;
  uint32_t ColorKey = 0;
  double RelX = 0, RelY = 0;
  int32_t Group = 0;
  uint16_t RandomKey = 0;
  uint8_t Rotation = 0;
  bool Joined = false, Surrounded = false, Placed = false;
  uint16_t Tray = 0;
  friend bool operator==(const TSavedPiece&, const TSavedPiece&) = default;
};

struct TSavedGame {
  TJigInfo Info;
  // Blocks of FormatVersion 2 or less carry no board state; State is then unused.
  bool HasState = false;
  TJigState State;
  // Info.PieceCount pieces in Index order.
  std::vector<TSavedPiece> Pieces;
  // The trays after the board: State.TrayCount - 1 records (none when HasState
  // is false or TrayCount is 0 or 1), SavedTrayRecordSize bytes each, as TBoxes reads them.
  std::vector<uint8_t> TrayRecords;
  // Whatever follows the trays, at most SavedOptionsSize bytes: the options
  // section, which its own reader checks (a short or damaged one is absorbed there).
  std::vector<uint8_t> Options;
  friend bool operator==(const TSavedGame&, const TSavedGame&) = default;
};

// Reads and checks a whole file as a record: ZoduError with a reason (a short
// lower-case phrase) for a file shorter than its sections, a FormatVersion
// that is neither negative nor a known one (game/limits.h), more trays than
// MaxTrayCount, a rotation above 3, a group outside 0 .. NextGroupId - 1 or a
// NextGroupId outside 0 .. 2^30, a relative place that is not a finite number
// within +-1000000 (a place is a board or tray coordinate in picture units:
// beyond 1000 on any large picture), a tray number 0 or repeated, a piece
// naming a tray the file does not hold. Pieces are kept as stored: a turned
// piece's Width and Height are not swapped here. Bytes after the options
// section are ignored. A file that reads may still be one no game could
// have written: whether it can be resumed is CheckSavedGameFits's to say.
TSavedGame ParseSavedGame(std::span<const uint8_t> bytes);

// What the puzzle just built from the gift says a saved game of it must hold.
struct TPuzzleFacts {
  uint16_t PieceCount = 0;
  uint16_t Columns = 0, Rows = 0;
  uint16_t PictureWidth = 0, PictureHeight = 0;
};

// ZoduError with a reason unless the saved game can be resumed on this puzzle
// as it stands, every field within its range (game/limits.h): the piece
// count, grid or picture size differing; the cut style, oddness or scale out
// of range, or the picture at that scale larger than a cut can take; a
// negative playing time or time limit, a solved count above the piece count;
// a play state no game keeps (a group of two or more with a piece not joined,
// a joined piece alone, a group split between trays or turns, a solved count
// other than the joined pieces, a solved mark with nothing joined, a piece
// marked surrounded beside another group); a tray outside the board's
// coordinates, smaller than its border drag leaves it or larger than the
// largest board, a stamp or stack counter that later raises would overflow; a
// relative place the board arithmetic cannot map; and, when the options
// section is whole with its end mark, a board larger than MaxBoardWidth x
// MaxBoardHeight. Nothing of a game that passes raises in the resume's
// arithmetic, and every save a game writes passes.
void CheckSavedGameFits(const TSavedGame& game, const TPuzzleFacts& puzzle);

// The file's bytes: 4510 + 36 x pieces + 148 x trays after the board (+26 with
// the options). A block of FormatVersion 2 or less is written with FormatVersion
// 3, so the board state that always follows it is read back; a negative
// FormatVersion writes every Height as 0. game.HasState is not consulted: the
// state is always written.
std::vector<uint8_t> EncodeSavedGame(const TSavedGame& game);
