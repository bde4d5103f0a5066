/*
 * Checks how piece images, masks and sprites are turned in quarter steps, from raw pixel blocks up
 * to whole cut jigsaws. The TurnRows tests fill a bottom-up block, turn a small piece from its
 * top-left corner into a second block and compare pixels both inside the turned box and around it.
 * The later tests cut a small jigsaw on a headless host, turn it, and compare snapshots or pixels
 * from before and after. Those on random turns share the global RandomState: they seed it, make
 * the expected draws themselves, and so depend on the exact order in which pieces draw.
 */
#include "pieces/rotate.h"

#include <gtest/gtest.h>

#include "util/random.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cut_fixture.h"
#include "host/host.h"
#include "util/error.h"

namespace {

// A bottom-up block as the rotator reads it: row y from the top lies at
// height - 1 - y.
struct Block {
  int Width, Height, Bits;
  std::vector<uint8_t> Bytes;

  // The fill covers whole rows, padding bytes included, so a test can tell bytes that were written
  // from those left alone.
  Block(int width, int height, int bits, uint8_t fill)
      : Width(width), Height(height), Bits(bits),
        Bytes(static_cast<size_t>(BlockRowBytes(width, bits)) * height, fill) {}
  int RowBytes() const { return BlockRowBytes(Width, Bits); }
  // In a block of 5 rows, row 0 starts 4 * RowBytes() into Bytes and row 4 starts at its
  // beginning.
  uint8_t* Row(int y) { return Bytes.data() + static_cast<size_t>(Height - 1 - y) * RowBytes(); }

  uint32_t Get(int x, int y) {
    // The leftmost pixel of a byte is its highest bit: x = 9 is read from byte 1 with a shift of 7
    // - 1 = 6.
    if (Bits == 1) return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1;
    // Starts from zero because a 24-bit pixel fills only three of the four bytes; on a
    // little-endian machine the copy lands in the low ones.
    uint32_t v = 0;
    std::copy_n(Row(y) + x * (Bits / 8), Bits / 8, reinterpret_cast<uint8_t*>(&v));
    return v;
  }
  void Set(int x, int y, uint32_t v) {
    if (Bits == 1) {
      uint8_t& b = Row(y)[x >> 3];
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      // Changes one bit and keeps its seven neighbours in the byte.
      b = v ? (b | bit) : (b & ~bit);
      return;
    }
    std::copy_n(reinterpret_cast<const uint8_t*>(&v), Bits / 8, Row(y) + x * (Bits / 8));
  }
};

// Describes a w x h piece at the block's top-left by its right column and the memory rows of its
// bottom and top rows. For a 3 x 2 piece in 5 rows that is {2, 3, 4}: the piece's lower row, y =
// 1, lies at 5 - 1 - 1 = 3.
TRotate RotatorFor(int w, int h, int blockHeight) {
  return {w - 1, blockHeight - h, blockHeight - 1};
}

TEST(TurnRows, TurnsColourPixelsClockwise) {
  // The 3 x 2 piece 1 2 3 / 11 12 13 at the top-left of a taller block.
  const struct {
    int Turns;
    std::vector<std::vector<uint32_t>> Want; // rows from the top
  } cases[] = {
      {1, {{11, 1}, {12, 2}, {13, 3}}},
      {2, {{13, 12, 11}, {3, 2, 1}}},
      {3, {{3, 13}, {2, 12}, {1, 11}}},
  };
  // The same table holds for whole-byte pixels of any of these widths, since the values stay below
  // 256 and fit the narrowest one.
  for (int bits : {8, 16, 24, 32})
    for (const auto& c : cases) {
      // Source and target are filled differently, so a pixel wrongly copied from around the piece
      // shows as 0 and not as the filler.
      Block source(8, 5, bits, 0), target(8, 5, bits, 0xEE);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
          source.Set(x, y, static_cast<uint32_t>(10 * y + x + 1));
      RotatorFor(3, 2, 5).TurnRows(c.Turns, bits, source.RowBytes(), source.Bytes.data(),
                                   target.Bytes.data());
      // For 24 bits the shift is 8, which gives 0xEEEEEE, just what Get returns for three filler
      // bytes.
      const uint32_t untouched = 0xEEEEEEEEu >> (32 - bits); // the filler, as wide as a pixel
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) {
          // The turned box has the size of the expected table, so one and three turns give 2 x 3
          // and two turns give 3 x 2.
          const bool inside =
              y < static_cast<int>(c.Want.size()) && x < static_cast<int>(c.Want[0].size());
          EXPECT_EQ(target.Get(x, y), inside ? c.Want[y][x] : untouched)
              << bits << " bits, " << c.Turns << " turns, at " << x << "," << y;
        }
    }
}

TEST(TurnRows, MovesSingleBitsAcrossBytesAndKeepsTheirNeighbours) {
  // A 10 x 3 piece in a 16 x 10 block: pixels right of x = 7 live in the
  // second byte of a row.
  const struct {
    // For a w x h piece, one turn takes (x, y) to (h - 1 - y, x), two to (w - 1 - x, h - 1 - y)
    // and three to (y, w - 1 - x). With 10 x 3, the pixel (8, 2) therefore goes to (0, 8), (1, 0)
    // and (2, 1).
    int Turns, X, Y, WantX, WantY;
  } cases[] = {
      {1, 9, 0, 2, 9}, {1, 8, 2, 0, 8}, {1, 0, 0, 2, 0}, {2, 9, 0, 0, 2}, {2, 8, 2, 1, 0},
      {2, 0, 1, 9, 1}, {3, 9, 0, 0, 0}, {3, 8, 2, 2, 1}, {3, 0, 0, 0, 9},
  };
  for (const auto& c : cases) {
    // 0x5A mixes ones and zeros, so a neighbouring bit that is wrongly set and one that is wrongly
    // cleared both show up.
    Block source(16, 10, 1, 0xFF), target(16, 10, 1, 0x5A);
    source.Set(c.X, c.Y, 0); // one black pixel in a white piece
    RotatorFor(10, 3, 10).TurnRows(c.Turns, 1, source.RowBytes(), source.Bytes.data(),
                                   target.Bytes.data());
    const int tw = c.Turns == 2 ? 10 : 3, th = c.Turns == 2 ? 3 : 10;
    // x runs to 31 although the block is 16 wide, so the padding of each row is checked as well.
    // This needs rows of at least four bytes.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 32; ++x) {
        // A turned box 3 wide ends inside a byte: bits 0 to 2 come from the piece, while bits 3 to
        // 7 must still read 1, 1, 0, 1, 0 from 0x5A.
        uint32_t want = (0x5A >> (7 - (x & 7))) & 1; // outside the turned box: as it was
        if (x < tw && y < th) want = (x == c.WantX && y == c.WantY) ? 0 : 1;
        ASSERT_EQ(target.Get(x, y), want)
            << c.Turns << " turns of (" << c.X << "," << c.Y << ") at " << x << "," << y;
      }
  }
}

TEST(TurnRows, WritesNothingForOtherTurnsOrFormats) {
  // The turn count is not taken modulo four at this level: 0, 4 and -1 leave the target untouched,
  // as do pixel sizes other than 1, 8, 16, 24 and 32.
  const struct { int Turns, Bits; } cases[] = {{0, 32}, {4, 32}, {-1, 1}, {1, 4}, {1, 12}, {2, 40}};
  for (const auto& c : cases) {
    // Both blocks are laid out for 32 bits whatever c.Bits says; the filler has to survive in
    // every byte.
    Block source(8, 4, 32, 0x11), target(8, 4, 32, 0x77);
    RotatorFor(2, 2, 4).TurnRows(c.Turns, c.Bits, source.RowBytes(), source.Bytes.data(),
                                 target.Bytes.data());
    EXPECT_TRUE(
        std::all_of(target.Bytes.begin(), target.Bytes.end(), [](uint8_t b) { return b == 0x77; }))
        << c.Turns << " turns, " << c.Bits << " bits";
  }
}

TEST(TurnRows, RefusesAPieceThatCannotFitTheBlockTurned) {
  // A 6 x 2 piece turned once is 6 rows high; the block has 4.
  Block source(8, 4, 32, 0), target(8, 4, 32, 0);
  // Turned row y belongs at memory row 3 - y, so the sixth row would go to -2, before the start of
  // the target. The call has to throw and not write there.
  EXPECT_THROW(RotatorFor(6, 2, 4).TurnRows(1, 32, source.RowBytes(), source.Bytes.data(),
                                            target.Bytes.data()),
               InternalError);
}

// A cut piece layer with what the rotation tests compare.
struct Snapshot {
  // Held as values, so a snapshot taken before a turn can be compared with the pieces after it.
  gfx::Bitmap24 Sheet;
  std::vector<uint8_t> Masks;
  std::vector<TSpriteData> Bevels, Woods;
  std::vector<std::pair<int, int>> Sizes;
  std::vector<int> Rotations;
};

Snapshot Take(CutPieces& pieces) {
  // The first two initialisers follow the field order of Snapshot; the four lists are filled below
  // in piece order, so equal positions in two snapshots mean the same piece.
  Snapshot s{pieces.ImageSheet(), pieces.MaskBuffer(), {}, {}, {}, {}};
  for (int k = 0; k < pieces.PieceTotal(); ++k) {
    const TFormPiece& p = pieces.Piece(k);
    s.Bevels.push_back(p.BevelSprite);
    s.Woods.push_back(p.WoodSprite);
    s.Sizes.emplace_back(p.Width, p.Height);
    s.Rotations.push_back(p.Rotation);
  }
  return s;
}

void ExpectSame(const Snapshot& a, const Snapshot& b, const std::string& what) {
  // Large contents are compared with EXPECT_TRUE, because EXPECT_EQ would print both sides in
  // full. A mismatch does not stop the function, so one run reports every part that differs.
  EXPECT_TRUE(a.Sheet == b.Sheet) << what << ": image sheet";
  EXPECT_TRUE(a.Masks == b.Masks) << what << ": masks";
  EXPECT_TRUE(a.Bevels == b.Bevels) << what << ": bevel sprites";
  EXPECT_TRUE(a.Woods == b.Woods) << what << ": wood sprites";
  EXPECT_EQ(a.Sizes, b.Sizes) << what;
  EXPECT_EQ(a.Rotations, b.Rotations) << what;
}

const CutSpec SmallCut{160, 120, 4, 3, 1, 5};

// Works on a copy, so SmallCut stays the common base and the tests differ in the outline alone.
CutSpec WithOutline(int outline) {
  CutSpec settings = SmallCut;
  settings.Outline = outline;
  return settings;
}

TEST(RotatePieces, FourSingleTurnsGiveTheCutBack) {
  for (int outline : {osNone, osPaper, osCard, osWood}) {
    HeadlessHost host;
    CutPieces pieces(host);
    pieces.Cut(WithOutline(outline));
    const Snapshot cut = Take(pieces);
    // Rotation runs 1, 2, 3, 0. After the fourth turn image, masks, sprites and sizes must all
    // equal the cut, which also shows that repeated turning loses nothing.
    for (int turn = 1; turn <= 4; ++turn) {
      pieces.RotatePieces(pieces.AllPieces(), 1, false);
      for (int k = 0; k < pieces.PieceTotal(); ++k)
        ASSERT_EQ(pieces.Piece(k).Rotation, turn % 4);
    }
    ExpectSame(Take(pieces), cut, "outline " + std::to_string(outline));
  }
}

TEST(RotatePieces, OneTurnMovesEveryPixelOfImageAndMasksClockwise) {
  HeadlessHost host;
  CutPieces pieces(host);
  pieces.Cut(WithOutline(osCard));
  // Image, masks and piece records are kept from before the turn, since RotatePieces changes them
  // in place.
  const gfx::Bitmap24 sheet = pieces.ImageSheet();
  const gfx::MonoBitmap outline = pieces.OutlineMask(), shape = pieces.ShapeMask();
  std::vector<TFormPiece> before;
  for (int k = 0; k < pieces.PieceTotal(); ++k)
    before.push_back(pieces.Piece(k));
  pieces.RotatePieces(pieces.AllPieces(), 1, false);
  const gfx::Bitmap24 turned = pieces.ImageSheet();
  bool someNotSquare = false;
  for (int k = 0; k < pieces.PieceTotal(); ++k) {
    const TFormPiece &was = before[static_cast<size_t>(k)], &now = pieces.Piece(k);
    ASSERT_EQ(now.Width, was.Height);
    ASSERT_EQ(now.Height, was.Width);
    someNotSquare |= was.Width != was.Height;
    for (int y = 0; y < was.Height; ++y)
      for (int x = 0; x < was.Width; ++x) {
        const int fx = was.SheetX + x, fy = was.SheetY + y;
        // The turned box keeps its top-left corner on the sheet, and (x, y) goes to (Height - 1 -
        // y, x) within it. In a box 30 wide and 20 high the top-left pixel moves to (19, 0), the
        // new top right.
        const int tx = was.SheetX + was.Height - 1 - y, ty = was.SheetY + x;
        ASSERT_EQ(turned.Pixel(tx, ty), sheet.Pixel(fx, fy))
            << "piece " << k << " at " << x << "," << y;
        ASSERT_EQ(pieces.OutlineMask().Bit(tx, ty), outline.Bit(fx, fy)) << "piece " << k;
        ASSERT_EQ(pieces.ShapeMask().Bit(tx, ty), shape.Bit(fx, fy)) << "piece " << k;
      }
  }
  // With square boxes alone, a turn that forgot to swap width and height would pass unnoticed.
  EXPECT_TRUE(someNotSquare) << "the cut should hold boxes that change shape when turned";
}

TEST(RotatePieces, RebuildsTheSpritesOfTheTurnedShape) {
  // The sprites after a turn are those the outline builder makes from the
  // turned sheets, wood grain included.
  for (int outline : {osCard, osWood}) {
    HeadlessHost host;
    CutPieces pieces(host);
    pieces.Cut(WithOutline(outline));
    // Pending turns of 0 to 3 in one call mix turned and unturned pieces; the extra turn count of
    // 0 leaves them as the only source of turning.
    for (int k = 0; k < pieces.PieceTotal(); ++k)
      pieces.Piece(k).PendingTurns = static_cast<uint8_t>(k % 4);
    pieces.RotatePieces(pieces.AllPieces(), 0, false);
    const Snapshot turned = Take(pieces);
    // Builds the sprites anew from sheets that are already turned, so any difference lies in how
    // RotatePieces made its own.
    pieces.RebuildOutlines(outline);
    ExpectSame(Take(pieces), turned, "outline " + std::to_string(outline));
  }
}

TEST(RotatePieces, TurnsBeyondAFullTurnCountModuloFour) {
  HeadlessHost host;
  CutPieces byTwo(host), bySix(host);
  byTwo.Cut(SmallCut);
  byTwo.RotatePieces(byTwo.AllPieces(), 2, false);
  bySix.Cut(SmallCut);
  for (TFormPiece* p : bySix.AllPieces())
    p->PendingTurns = 3;
  // 3 pending and 3 extra make 6 quarter turns, and 6 % 4 = 2, the same as the single call on
  // byTwo. The pending count must be used up, or the next call would turn the pieces again.
  bySix.RotatePieces(bySix.AllPieces(), 3, false);
  ExpectSame(Take(bySix), Take(byTwo), "3 pending + 3 extra");
  for (TFormPiece* p : bySix.AllPieces())
    EXPECT_EQ(p->PendingTurns, 0);
}

TEST(RotatePieces, HourglassForSeveralPiecesProgressOnlyWhenAsked) {
  HeadlessHost host;
  CutPieces pieces(host);
  pieces.Cut(SmallCut);
  // Clears what the host has recorded so far, so that the checks below see only what RotatePieces
  // does.
  host.ResetProgress();
  host.ScreenCursors.clear();
  host.StatusTexts.clear();
  pieces.RotatePieces({&pieces.Piece(5)}, 1, false);
  EXPECT_EQ(std::count(host.ScreenCursors.begin(), host.ScreenCursors.end(), CursorKind::Hourglass),
            0)
      << "turning one piece shows no hourglass";
  EXPECT_TRUE(host.StatusTexts.empty());

  pieces.RotatePieces(pieces.AllPieces(), 1, false);
  EXPECT_TRUE(host.StatusTexts.empty()) << "no progress unless asked";
  ASSERT_FALSE(host.ScreenCursors.empty());
  // The first cursor recorded is the hourglass and the current one is back to default, so the call
  // restores it when done.
  EXPECT_EQ(host.ScreenCursors.front(), CursorKind::Hourglass);
  EXPECT_EQ(host.ScreenCursor, CursorKind::Default);

  pieces.RotatePieces(pieces.AllPieces(), 1, true);
  ASSERT_FALSE(host.StatusTexts.empty());
  EXPECT_EQ(host.StatusTexts.back(), "Rotating: 100%");
  EXPECT_EQ(host.Ctl().Get("StatusLine").Caption, "") << "the status line is cleared at the end";
}

TEST(SetupRotations, RandomTurnsDrawForEveryLoosePieceInListOrder) {
  HeadlessHost host;
  CutPieces pieces(host);
  pieces.Cut(SmallCut);
  TPieceList list = pieces.AllPieces();
  // Reversing the list separates list order from piece index order; draws made by index would give
  // other results.
  std::reverse(list.begin(), list.end());
  // Joined pieces take no draw and keep their turn, here 2, so they must not use up a number of
  // the sequence.
  for (int k : {2, 7}) {
    pieces.Piece(k).Joined = true;
    pieces.Piece(k).Rotation = 2;
  }
  // The expected draws are made first with the same seed, along with the state they leave behind.
  RandomState = 777;
  std::vector<uint32_t> draws;
  for (TFormPiece* p : list)
    if (!p->Joined) draws.push_back(Random(4));
  const uint32_t after = RandomState;
  // A draw of 0 means no turn and could be skipped by mistake; without one in the sequence the
  // test would not notice.
  ASSERT_NE(std::count(draws.begin(), draws.end(), 0u), 0)
      << "the sequence should include a draw of 0";

  RandomState = 777;
  pieces.SetupRotations(list, true);
  EXPECT_EQ(RandomState, after) << "one draw per loose piece, zeros included";
  size_t next = 0;
  for (TFormPiece* p : list) {
    // next moves on only for loose pieces, because the conditional leaves draws[next++]
    // unevaluated for joined ones.
    EXPECT_EQ(p->Rotation, p->Joined ? 2u : draws[next++]) << "piece " << p->Index;
    EXPECT_EQ(p->PendingTurns, 0);
  }
}

TEST(SetupRotations, FreshImagesGetTheirOldTurnsBack) {
  // What a re-cut does: the same cut again, unturned, with each piece's
  // Rotation still set; the result equals the turned layer before.
  HeadlessHost host;
  CutPieces turned(host), recut(host);
  turned.Cut(WithOutline(osWood));
  // k * 7 % 4 runs 0, 3, 2, 1 and repeats, so all four turns occur.
  for (int k = 0; k < turned.PieceTotal(); ++k)
    turned.Piece(k).PendingTurns = static_cast<uint8_t>((k * 7) % 4);
  turned.RotatePieces(turned.AllPieces(), 0, false);
  recut.Cut(WithOutline(osWood));
  for (int k = 0; k < recut.PieceTotal(); ++k)
    recut.Piece(k).Rotation = turned.Piece(k).Rotation;
  // Set after Cut and on recut alone; the status text expected at the end depends on it.
  recut.Config().AllowRotation = true;
  host.StatusTexts.clear();
  host.ResetProgress();
  const uint32_t state = RandomState;
  // With false the pieces keep the Rotation they carry and their images are turned to match,
  // without touching RandomState.
  recut.SetupRotations(recut.AllPieces(), false);
  ExpectSame(Take(recut), Take(turned), "re-applied turns");
  EXPECT_EQ(RandomState, state) << "no random draw";
  EXPECT_FALSE(host.StatusTexts.empty()) << "progress shows while rotation is allowed";
}

TEST(Scatter, AppliesTheDrawnTurnsWhenRotationIsAllowed) {
  HeadlessHost host;
  CutPieces pieces(host);
  pieces.Cut(SmallCut);
  // Filled in the order of AllPieces but read by Index below, so the two orders have to agree.
  std::vector<std::pair<int, int>> cutSizes;
  for (TFormPiece* p : pieces.AllPieces())
    cutSizes.emplace_back(p->Width, p->Height);
  pieces.Config().AllowRotation = true;
  pieces.Info().NextGroupId = 0;
  RandomState = 77;
  pieces.Scatter(pieces.AllPieces(), {0, 0, 600, 400});
  // Per piece the turn is drawn first, then left, top and the random key.
  RandomState = 77;
  const uint32_t half = pieces.Info().CellSize / 2;
  int turned = 0;
  for (TFormPiece* p : pieces.AllPieces()) {
    EXPECT_EQ(p->Rotation, Random(4)) << "piece " << p->Index;
    // The position draws are made and dropped only to keep the sequence in step; leaving one out
    // would shift the key and the next piece's turn.
    Random(600 - half + 1);
    Random(400 - half + 1);
    EXPECT_EQ(p->RandomKey, Random(65535)) << "piece " << p->Index;
    EXPECT_EQ(p->PendingTurns, 0);
    const auto [w, h] = cutSizes[static_cast<size_t>(p->Index)];
    // One or three quarter turns swap width and height, while none or two keep them.
    const bool odd = p->Rotation % 2 == 1;
    EXPECT_EQ(p->Width, odd ? h : w) << "piece " << p->Index;
    EXPECT_EQ(p->Height, odd ? w : h) << "piece " << p->Index;
    turned += p->Rotation != 0;
  }
  // If all draws were 0, the size checks would hold even without any turning.
  EXPECT_GT(turned, 0);
}

} // namespace
