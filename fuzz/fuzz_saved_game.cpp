// Fuzzes the saved-game reader: the input is a whole saved game. Reading it
// and checking it against the sample puzzle (99 pieces, 11 x 9, 640 x 480)
// either succeed or raise ZoduError. A file that reads is written again, and
// the writing must read back as the same game, changed only as the writer
// documents, and write the same bytes once more.
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "game/saved_game.h"
#include "util/error.h"

namespace {

const TPuzzleFacts SamplePuzzle = {99, 11, 9, 640, 480};

// What the writer makes of a game: an old block gains its board state and
// FormatVersion 3, a negative one loses its heights.
TSavedGame AsWritten(TSavedGame game) {
  if (game.Info.FormatVersion < 0)
    for (TSavedPiece& piece : game.Pieces)
      piece.Height = 0;
  if (game.Info.FormatVersion <= 2) game.Info.FormatVersion = 3;
  game.HasState = true;
  return game;
}

// Created holds whatever 8 bytes the file did, a NaN among them, so it is
// compared by its bits; every other double comes from a 6-byte real and is finite.
bool SameGame(TSavedGame a, TSavedGame b) {
  if (std::bit_cast<uint64_t>(a.Info.Created) != std::bit_cast<uint64_t>(b.Info.Created))
    return false;
  a.Info.Created = b.Info.Created = 0;
  return a == b;
}

void CheckRoundTrip(const TSavedGame& game) {
  try {
    const std::vector<uint8_t> once = EncodeSavedGame(game);
    const TSavedGame back = ParseSavedGame(once);
    if (!SameGame(back, AsWritten(game))) std::abort();
    if (EncodeSavedGame(back) != once) std::abort();
  } catch (const ZoduError&) {
    // A game that was read must write and read back without a complaint.
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSavedGame game;
  try {
    game = ParseSavedGame({data, size});
  } catch (const ZoduError&) {
    return 0;
  }
  try {
    CheckSavedGameFits(game, SamplePuzzle);
  } catch (const ZoduError&) {
  }
  // The round trip holds for every game that reads, of this puzzle or not.
  CheckRoundTrip(game);
  return 0;
}
