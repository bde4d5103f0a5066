#include "gfx/raster.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fixtures.h"

using namespace gfx;
using fixtures::MonoFromText;
using fixtures::MonoToText;

namespace {

constexpr uint32_t White = 0xFFFFFF;

uint32_t Apply(CopyMode mode, uint32_t d, uint32_t s) {
  switch (mode) {
  case CopyMode::SrcCopy:
    return s;
  case CopyMode::SrcAnd:
    return d & s;
  case CopyMode::SrcPaint:
    return d | s;
  case CopyMode::DstInvert:
    return d ^ White;
  }
  return d;
}

// The meaning of a block copy, pixel by pixel: every destination pixel inside
// the clip whose source pixel lies inside both from and the source bitmap.
template <class Source> uint32_t SourcePixel(const Source& s, int x, int y);
template <> uint32_t SourcePixel(const Bitmap& s, int x, int y) {
  return s.Pixel(x, y);
}
template <> uint32_t SourcePixel(const MonoBitmap& s, int x, int y) {
  return s.Bit(x, y) ? White : 0;
}

template <class Source>
Bitmap ReferenceCopy(Bitmap dest, Point at, const Source& source, const Rect& from, CopyMode mode,
                     const ClipRect& clip) {
  for (int y = 0; y < dest.Height(); ++y)
    for (int x = 0; x < dest.Width(); ++x) {
      if (clip && !clip->Contains({x, y})) continue;
      const Point s{x - at.X + from.Left, y - at.Y + from.Top};
      if (!from.Contains(s)) continue;
      if (mode != CopyMode::DstInvert && !source.Bounds().Contains(s)) continue;
      const uint32_t src = mode == CopyMode::DstInvert ? 0 : SourcePixel(source, s.X, s.Y);
      dest.SetPixel(x, y, Apply(mode, dest.Pixel(x, y), src));
    }
  return dest;
}

MonoBitmap ReferenceMonoCopy(MonoBitmap dest, Point at, const MonoBitmap& source, const Rect& from,
                             CopyMode mode, const ClipRect& clip) {
  const Bitmap result = ReferenceCopy(ToBitmap(dest), at, source, from, mode, clip);
  for (int y = 0; y < dest.Height(); ++y)
    for (int x = 0; x < dest.Width(); ++x)
      dest.SetBit(x, y, result.Pixel(x, y) == White);
  return dest;
}

struct RandomCase {
  Point At;
  Rect From;
  ClipRect Clip;
  CopyMode Mode;
};

RandomCase DrawCase(std::mt19937& random, int sourceSize, int destSize) {
  auto coordinate = [&](int size) { return static_cast<int>(random() % (size + 12)) - 6; };
  RandomCase c;
  c.At = {coordinate(destSize), coordinate(destSize)};
  const int left = coordinate(sourceSize), top = coordinate(sourceSize);
  c.From = RectOfSize(left, top, static_cast<int>(random() % 30), static_cast<int>(random() % 8));
  if (random() % 2) {
    const int cl = coordinate(destSize), ct = coordinate(destSize);
    c.Clip = RectOfSize(cl, ct, static_cast<int>(random() % 30), static_cast<int>(random() % 8));
  }
  c.Mode = static_cast<CopyMode>(random() % 4);
  return c;
}

} // namespace

TEST(CopyRect, ColourModesCombinePixelsAndLeaveTheRestAlone) {
  const uint32_t d = 0x00F0F00F, s = 0x003C3CC3;
  const struct {
    CopyMode Mode;
    uint32_t Expected;
  } cases[] = {{CopyMode::SrcCopy, s},
               {CopyMode::SrcAnd, d & s},
               {CopyMode::SrcPaint, d | s},
               {CopyMode::DstInvert, 0x000F0FF0}};
  for (const auto& c : cases) {
    Bitmap dest(3, 1);
    FillRect(dest, dest.Bounds(), d);
    Bitmap source(1, 1);
    source.SetPixel(0, 0, s);
    CopyRect(dest, {1, 0}, source, source.Bounds(), c.Mode);
    EXPECT_EQ(dest.Pixel(0, 0), d);
    EXPECT_EQ(dest.Pixel(1, 0), c.Expected) << static_cast<int>(c.Mode);
    EXPECT_EQ(dest.Pixel(2, 0), d);
  }
}

TEST(CopyRect, MonoOntoColourMasksAndPaintsAPiece) {
  // The way a piece lands on the board: its shape mask (black inside) with
  // source AND, then its image (black outside) with source OR.
  const MonoBitmap shape = MonoFromText({".##.", "####"});
  Bitmap image(4, 2);
  FillRect(image, {1, 0, 3, 1}, 0x123456);
  FillRect(image, {0, 1, 4, 2}, 0x654321);
  Bitmap board(6, 3);
  FillRect(board, board.Bounds(), 0x00AAAAAA);
  CopyRect(board, {1, 1}, shape, shape.Bounds(), CopyMode::SrcAnd);
  CopyRect(board, {1, 1}, image, image.Bounds(), CopyMode::SrcPaint);
  const uint32_t a = 0x00AAAAAA, p = 0x123456, q = 0x654321;
  const std::vector<uint32_t> expected = {a, a, a, a, a, a, //
                                          a, a, p, p, a, a, //
                                          a, q, q, q, q, a};
  EXPECT_EQ(std::vector<uint32_t>(board.Bits(), board.Bits() + 18), expected);
}

TEST(CopyRect, ClipsAtEverySideAndLeavesEmptyResultsUntouched) {
  std::mt19937 random(7);
  const Bitmap source = fixtures::RandomBitmap(random, 4, 4);
  const Bitmap before = fixtures::RandomBitmap(random, 5, 5);
  const struct {
    const char* Name;
    Point At;
    Rect From;
    ClipRect Clip;
    int Changed; // pixels of dest that the copy writes
  } cases[] = {
      {"past the left and top of dest", {-2, -1}, {0, 0, 4, 4}, std::nullopt, 2 * 3},
      {"past the right and bottom of dest", {3, 2}, {0, 0, 4, 4}, std::nullopt, 2 * 3},
      {"from past the left and top of source", {1, 1}, {-2, -3, 2, 2}, std::nullopt, 2 * 1},
      {"from past the right and bottom of source", {0, 0}, {2, 3, 9, 9}, std::nullopt, 2 * 1},
      {"clip on all four sides", {0, 0}, {0, 0, 4, 4}, Rect{1, 1, 3, 2}, 2 * 1},
      {"clip beside the copy", {0, 0}, {0, 0, 2, 2}, Rect{3, 3, 5, 5}, 0},
      {"dest entirely off", {5, 0}, {0, 0, 4, 4}, std::nullopt, 0},
      {"from entirely off the source", {0, 0}, {4, 0, 8, 4}, std::nullopt, 0},
      {"empty from", {0, 0}, {2, 2, 2, 4}, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Bitmap dest = before;
    CopyRect(dest, c.At, source, c.From, CopyMode::SrcCopy, c.Clip);
    EXPECT_EQ(dest, ReferenceCopy(before, c.At, source, c.From, CopyMode::SrcCopy, c.Clip));
    int changed = 0;
    for (int i = 0; i < 25; ++i)
      changed += dest.Bits()[i] != before.Bits()[i];
    EXPECT_EQ(changed, c.Changed);
  }
}

TEST(CopyRect, AgreesWithThePixelByPixelMeaningForAnyAlignment) {
  // Mono copies work a byte at a time; every bit offset, width and clip must
  // still give exactly the pixels of the plain definition.
  const unsigned seed = 20240501;
  std::mt19937 random(seed);
  for (int round = 0; round < 600; ++round) {
    const MonoBitmap monoSource = fixtures::RandomMono(random, 37, 7);
    const Bitmap colourSource = fixtures::RandomBitmap(random, 37, 7);
    const MonoBitmap monoDest = fixtures::RandomMono(random, 41, 6);
    const Bitmap colourDest = fixtures::RandomBitmap(random, 41, 6);
    const RandomCase c = DrawCase(random, 37, 41);
    SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);

    Bitmap colour = colourDest;
    CopyRect(colour, c.At, colourSource, c.From, c.Mode, c.Clip);
    ASSERT_EQ(colour, ReferenceCopy(colourDest, c.At, colourSource, c.From, c.Mode, c.Clip));

    Bitmap masked = colourDest;
    CopyRect(masked, c.At, monoSource, c.From, c.Mode, c.Clip);
    ASSERT_EQ(masked, ReferenceCopy(colourDest, c.At, monoSource, c.From, c.Mode, c.Clip));

    MonoBitmap mono = monoDest;
    CopyRect(mono, c.At, monoSource, c.From, c.Mode, c.Clip);
    ASSERT_EQ(MonoToText(mono),
              MonoToText(ReferenceMonoCopy(monoDest, c.At, monoSource, c.From, c.Mode, c.Clip)));
  }
}

TEST(CopyRect, OverlappingCopiesReadTheSourceBeforeWriting) {
  std::mt19937 random(3);
  const Bitmap picture = fixtures::RandomBitmap(random, 9, 4);
  Bitmap shifted = picture;
  CopyRect(shifted, {2, 1}, shifted, {0, 0, 7, 3}, CopyMode::SrcCopy);
  EXPECT_EQ(shifted,
            ReferenceCopy(picture, {2, 1}, picture, {0, 0, 7, 3}, CopyMode::SrcCopy, std::nullopt));

  // Two views of one buffer whose rows interleave: a copy three bits to the left.
  MonoBitmap mask = fixtures::RandomMono(random, 40, 3);
  const MonoBitmap original = mask;
  MonoBitmap view = MonoBitmap::Wrap(mask.Bits(), mask.ByteSize(), 40, 3);
  CopyRect(view, {0, 0}, mask, {3, 0, 40, 3}, CopyMode::SrcCopy);
  EXPECT_EQ(MonoToText(mask),
            MonoToText(ReferenceMonoCopy(original, {0, 0}, original, {3, 0, 40, 3},
                                         CopyMode::SrcCopy, std::nullopt)));
}

TEST(InvertRect, InvertingTwiceRestoresAndTheEdgesOfBytesHold) {
  MonoBitmap mask = MonoFromText({"..........", "##########"});
  InvertRect(mask, {3, 0, 10, 1});
  InvertRect(mask, {-4, 1, 2, 5});
  EXPECT_EQ(MonoToText(mask), (std::vector<std::string>{"...#######", "..########"}));
  InvertRect(mask, {3, 0, 10, 1});
  InvertRect(mask, {-4, 1, 2, 5});
  EXPECT_EQ(mask, MonoFromText({"..........", "##########"}));

  // A copy of a mask onto itself with destination inversion turns it over whole.
  MonoBitmap shape = MonoFromText({"#..#", ".##."});
  CopyRect(shape, {0, 0}, shape, shape.Bounds(), CopyMode::DstInvert);
  EXPECT_EQ(MonoToText(shape), (std::vector<std::string>{".##.", "#..#"}));

  Bitmap colour(2, 1);
  colour.SetPixel(0, 0, 0x00102030);
  InvertRect(colour, colour.Bounds(), Rect{0, 0, 1, 1});
  EXPECT_EQ(colour.Pixel(0, 0), 0x00EFDFCFu);
  EXPECT_EQ(colour.Pixel(1, 0), 0u);
}

TEST(FillRect, FillsOnlyTheClippedPartOfEachRow) {
  MonoBitmap mask = MonoFromText({"....................", "...................."});
  FillRect(mask, {5, 0, 30, 2}, false, Rect{0, 1, 18, 2});
  EXPECT_EQ(MonoToText(mask),
            (std::vector<std::string>{"....................", ".....#############.."}));
  FillRect(mask, {6, 1, 7, 2}, true);
  EXPECT_EQ(MonoToText(mask)[1], ".....#.###########..");

  Bitmap colour(3, 2);
  FillRect(colour, {1, -1, 9, 1}, 0x00ABCDEF);
  EXPECT_EQ(fixtures::InkToText(colour, 0x00ABCDEF), (std::vector<std::string>{".##", "..."}));
}

namespace {

// Masks of pieces are mostly whole bytes inside or outside the shape, with
// mixed bytes along the edge: a 37 x 7 mask of all three kinds, shifted by round.
MonoBitmap PieceLikeMask(std::mt19937& random, int round) {
  MonoBitmap mask(37, 7);
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) {
      const unsigned block = ((x / 8) * 7 + y * 3 + round) % 3;
      mask.SetBit(x, y, block == 0 ? false : block == 1 ? true : (random() & 1) != 0);
    }
  return mask;
}

int Between(std::mt19937& random, int low, int high) {
  return low + static_cast<int>(random() % (high - low));
}

// Where a masked copy onto a 41 x 6 target lands, what it takes and its clip:
// at every alignment, partly or wholly outside either bitmap.
struct MaskedCase {
  Point At;
  Rect From;
  ClipRect Clip;
};
MaskedCase RandomMaskedCase(std::mt19937& random) {
  MaskedCase c;
  c.At = {Between(random, -6, 41), Between(random, -3, 6)};
  c.From = RectOfSize(Between(random, -6, 37), Between(random, -2, 7), Between(random, 0, 30),
                      Between(random, 0, 8));
  if (random() % 2)
    c.Clip = RectOfSize(Between(random, -6, 41), Between(random, -3, 6), Between(random, 0, 40),
                        Between(random, 0, 8));
  return c;
}

// What a copy of picture through the rectangle from of mask gives, made by
// hand: the picture as a sheet of mask's layout holds it, each pixel (tx, ty)
// of from taking the picture's pixel source(tx, ty) under the mask, black
// elsewhere and wherever the picture has no pixel (which the copy must leave
// alone), then copied masked onto target.
template <class Source>
Bitmap ThroughMaskBySheet(const Bitmap& target, Point at, const Bitmap24& picture,
                          const MonoBitmap& mask, const Rect& from, const ClipRect& clip,
                          Source&& source) {
  Bitmap sheet(mask.Width(), mask.Height());
  MonoBitmap covered = mask;
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) {
      const Point p = source(x - from.Left, y - from.Top);
      const bool onPicture =
          p.X >= 0 && p.Y >= 0 && p.X < picture.Width() && p.Y < picture.Height();
      if (!onPicture) covered.SetBit(x, y, true);
      if (onPicture && !mask.Bit(x, y)) sheet.SetPixel(x, y, picture.Pixel(p.X, p.Y));
    }
  Bitmap expected = target;
  CopyMasked(expected, at, sheet, covered, from, clip);
  return expected;
}

} // namespace

TEST(CopyMasked, GivesThePixelsOfTheMaskAndThenTheImage) {
  const unsigned seed = 20261222;
  std::mt19937 random(seed);
  int changed = 0;
  for (int round = 0; round < 400; ++round) {
    const MonoBitmap mask = PieceLikeMask(random, round);
    Bitmap image = fixtures::RandomBitmap(random, 37, 7);
    const Bitmap target = fixtures::RandomBitmap(random, 41, 6);
    const auto [at, from, clip] = RandomMaskedCase(random);
    SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);

    Bitmap twoPasses = target;
    CopyRect(twoPasses, at, mask, from, CopyMode::SrcAnd, clip);
    CopyRect(twoPasses, at, image, from, CopyMode::SrcPaint, clip);
    Bitmap onePass = target;
    CopyMasked(onePass, at, image, mask, from, clip);
    ASSERT_EQ(onePass, twoPasses);
    Bitmap fromNarrow = target;
    CopyMasked(fromNarrow, at, Narrowed(image), mask, from, clip);
    ASSERT_EQ(fromNarrow, twoPasses) << "a 24-bit image draws the same pixels";
    changed += onePass != target;
  }
  EXPECT_GT(changed, 100) << "many cases must draw something";
}

TEST(CopyThroughMask, EqualsAMaskedCopyOfTheImageBlackenedOutsideTheMask) {
  // A piece drawn straight from the picture: the picture's box lies anywhere,
  // its pixels outside the shape must not show.
  const unsigned seed = 20261224;
  std::mt19937 random(seed);
  int changed = 0;
  for (int round = 0; round < 400; ++round) {
    const MonoBitmap mask = PieceLikeMask(random, round);
    const Bitmap24 picture = Narrowed(fixtures::RandomBitmap(random, 45, 12));
    const Bitmap target = fixtures::RandomBitmap(random, 41, 6);
    const auto [at, from, clip] = RandomMaskedCase(random);
    const Point imageFrom{Between(random, -4, 20), Between(random, -2, 8)};
    SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);

    const Bitmap expected =
        ThroughMaskBySheet(target, at, picture, mask, from, clip, [&](int tx, int ty) {
          return Point{tx + imageFrom.X, ty + imageFrom.Y};
        });
    Bitmap through = target;
    CopyThroughMask(through, at, picture, imageFrom, mask, from, clip);
    ASSERT_EQ(through, expected);
    changed += through != target;
  }
  EXPECT_GT(changed, 100) << "many cases must draw something";
}

TEST(CopyTurnedThroughMask, EqualsAMaskedCopyOfTheBoxTurnedIntoASheet) {
  // A turned piece drawn straight from the picture: the box (often reaching
  // past the picture's edges and its last pixel) turned clockwise, a pixel
  // (x, y) of it landing at (h - 1 - y, x) after one turn.
  const unsigned seed = 20261225;
  std::mt19937 random(seed);
  int changed = 0;
  for (int round = 0; round < 400; ++round) {
    const MonoBitmap mask = PieceLikeMask(random, round);
    const Bitmap24 picture = Narrowed(fixtures::RandomBitmap(random, 45, 12));
    const Bitmap target = fixtures::RandomBitmap(random, 41, 6);
    const auto [at, from, clip] = RandomMaskedCase(random);
    const int turns = round % 4;
    const int w = turns % 2 ? from.Height() : from.Width();
    const int h = turns % 2 ? from.Width() : from.Height();
    const Rect box = RectOfSize(Between(random, -4, 30), Between(random, -3, 8), w, h);
    SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);

    const Bitmap expected =
        ThroughMaskBySheet(target, at, picture, mask, from, clip, [&](int tx, int ty) {
          const Point sources[] = {
              {tx, ty}, {ty, h - 1 - tx}, {w - 1 - tx, h - 1 - ty}, {w - 1 - ty, tx}};
          return Point{box.Left + sources[turns].X, box.Top + sources[turns].Y};
        });
    Bitmap turned = target;
    CopyTurnedThroughMask(turned, at, picture, box, turns, mask, from, clip);
    ASSERT_EQ(turned, expected) << turns << " turns";
    changed += turned != target;
  }
  EXPECT_GT(changed, 100) << "many cases must draw something";
}

TEST(CopyMaskedOver, GivesWhatRestoringTheBackgroundAndTheMaskedCopyGive) {
  // At every alignment, with masks of whole and mixed bytes, whatever dest held.
  const unsigned seed = 20261223;
  std::mt19937 random(seed);
  int changed = 0;
  for (int round = 0; round < 400; ++round) {
    MonoBitmap mask(37, 7);
    for (int y = 0; y < mask.Height(); ++y)
      for (int x = 0; x < mask.Width(); ++x) {
        const unsigned block = ((x / 8) * 7 + y * 3 + round) % 3;
        mask.SetBit(x, y, block == 0 ? false : block == 1 ? true : (random() & 1) != 0);
      }
    const Bitmap image = fixtures::RandomBitmap(random, 37, 7);
    const Bitmap background = fixtures::RandomBitmap(random, 41, 6);
    const Bitmap before = fixtures::RandomBitmap(random, 41, 6);
    auto in = [&](int low, int high) { return low + static_cast<int>(random() % (high - low)); };
    const Point at{in(-6, 41), in(-3, 6)};
    const Rect from = RectOfSize(in(-6, 37), in(-2, 7), in(0, 30), in(0, 8));
    ClipRect clip;
    if (random() % 2) clip = RectOfSize(in(-6, 41), in(-3, 6), in(0, 40), in(0, 8));
    SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);

    Bitmap twoSteps = background;
    CopyMasked(twoSteps, at, image, mask, from, clip);
    // The masked copy defines only the drawn area; elsewhere dest keeps what it held.
    Bitmap expected = before;
    for (int y = 0; y < expected.Height(); ++y)
      for (int x = 0; x < expected.Width(); ++x) {
        const Point s{x - at.X + from.Left, y - at.Y + from.Top};
        if ((!clip || clip->Contains({x, y})) && from.Contains(s) && image.Bounds().Contains(s))
          expected.SetPixel(x, y, twoSteps.Pixel(x, y));
      }
    Bitmap onePass = before;
    CopyMaskedOver(onePass, at, background, image, mask, from, clip);
    ASSERT_EQ(onePass, expected);
    changed += onePass != before;
  }
  EXPECT_GT(changed, 100) << "many cases must draw something";
}

TEST(PutMaskedOver, GivesTheBackgroundOverTheAreaWithTheMaskedImageAndItsMirror) {
  // The image anywhere in, across or outside the area, the area across the
  // bitmap's edges: dest and mirror hold exactly the background over the area
  // with the masked copy clipped to it, and keep every other pixel.
  const unsigned seed = 20261222;
  std::mt19937 random(seed);
  for (int round = 0; round < 400; ++round) {
    MonoBitmap mask(29, 9);
    for (int y = 0; y < mask.Height(); ++y)
      for (int x = 0; x < mask.Width(); ++x)
        mask.SetBit(x, y, (random() % 3) != 0);
    const Bitmap image = fixtures::RandomBitmap(random, 29, 9);
    const Bitmap background = fixtures::RandomBitmap(random, 45, 14);
    const Bitmap before = fixtures::RandomBitmap(random, 45, 14);
    const Bitmap mirrorBefore = fixtures::RandomBitmap(random, 45, 14);
    auto in = [&](int low, int high) { return low + static_cast<int>(random() % (high - low)); };
    const Point at{in(-8, 45), in(-4, 14)};
    const Rect from = RectOfSize(in(-3, 29), in(-2, 9), in(0, 32), in(0, 11));
    const Rect area = RectOfSize(in(-6, 45), in(-3, 14), in(0, 50), in(0, 18));
    SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);

    Bitmap expected = before;
    CopyRect(expected, {area.Left, area.Top}, background, area, CopyMode::SrcCopy);
    CopyMaskedOver(expected, at, background, image, mask, from, area);
    Bitmap expectedMirror = mirrorBefore;
    CopyRect(expectedMirror, {area.Left, area.Top}, expected, area, CopyMode::SrcCopy);

    Bitmap dest = before, mirror = mirrorBefore;
    PutMaskedOver(dest, mirror, area, background, at, image, mask, from);
    ASSERT_EQ(dest, expected);
    ASSERT_EQ(mirror, expectedMirror);
  }
}

TEST(PutMaskedOver, MatchesTheTwoStepCopyAndCopyMaskedAtAwkwardWidthsAndOffsets) {
  // The drag's one pass at runs beside the image of a few pixels and of more
  // than 64, images narrower than eight pixels or not a multiple of eight,
  // source columns off a mask byte, a group's long rows with runs inside the
  // shape. Its pixels are those of the background
  // copied over the area and then the mask ANDed and the image ORed in; and
  // byte for byte, top bytes too (a painter may set them), those of the
  // background with CopyMasked over it, the one pass that lifts the image.
  struct Case {
    const char* Name;
    int ImageWidth;
    Rect From;
    Point At;
    Rect Area;
  };
  const Case cases[] = {
      {"a piece stepped right and down", 54, {0, 0, 54, 9}, {20, 2}, {17, 0, 74, 11}},
      {"a piece stepped left and up", 54, {0, 0, 54, 9}, {17, 0}, {17, 0, 74, 11}},
      {"a jump: rows of 75 above and below", 54, {0, 0, 54, 9}, {41, 2}, {20, 0, 95, 11}},
      {"runs of 30 and 16 beside the image", 54, {0, 0, 54, 9}, {30, 2}, {0, 1, 100, 12}},
      {"runs of more than 64 beside the image", 17, {0, 0, 17, 9}, {70, 1}, {0, 0, 160, 12}},
      {"an image of one pixel", 1, {0, 0, 1, 9}, {30, 2}, {28, 1, 40, 10}},
      {"an image of seven pixels", 7, {0, 0, 7, 9}, {30, 2}, {26, 1, 45, 10}},
      {"an image of eight pixels", 8, {0, 0, 8, 9}, {30, 2}, {29, 1, 41, 10}},
      {"an image of nine pixels", 9, {0, 0, 9, 9}, {30, 2}, {29, 1, 41, 10}},
      {"an image of fifteen pixels", 15, {0, 0, 15, 9}, {31, 2}, {30, 0, 48, 11}},
      {"an image of sixteen pixels", 16, {0, 0, 16, 9}, {31, 2}, {30, 0, 48, 11}},
      {"from three columns in", 40, {3, 0, 40, 9}, {22, 1}, {20, 0, 62, 11}},
      {"from seven columns in", 40, {7, 1, 33, 8}, {22, 1}, {21, 0, 50, 11}},
      {"from nine columns in, eight wide", 40, {9, 0, 17, 9}, {22, 1}, {21, 0, 33, 11}},
      {"the area cutting the image at both sides", 54, {0, 0, 54, 9}, {20, 2}, {25, 0, 50, 12}},
      {"the area cutting the image on the left", 54, {0, 0, 54, 9}, {20, 2}, {31, 3, 90, 8}},
      {"an area narrower than eight pixels", 54, {0, 0, 54, 9}, {20, 2}, {30, 0, 36, 12}},
      {"an area across the bitmap's corner", 40, {0, 0, 40, 9}, {-3, -1}, {-5, -2, 30, 14}},
      {"an area across the bitmap's right edge", 40, {0, 0, 40, 9}, {370, 4}, {368, 3, 415, 15}},
      {"no row of the area meets the image", 54, {0, 0, 54, 9}, {20, 6}, {10, 0, 90, 5}},
      {"a group's long rows", 300, {0, 0, 300, 9}, {40, 2}, {37, 0, 345, 11}},
      {"a group's long rows from five columns in", 300, {5, 0, 300, 9}, {40, 1}, {30, 0, 340, 11}},
      {"a group's long rows cut by the area", 300, {0, 0, 300, 9}, {40, 2}, {100, 0, 380, 12}},
  };
  const unsigned seed = 20261224;
  std::mt19937 random(seed);
  auto pixels = [&](int width, int height, uint32_t bits) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        bitmap.SetPixel(x, y, static_cast<uint32_t>(random()) & bits);
    return bitmap;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Mask bytes inside the shape, outside it and across its outline, the
    // kind changing from row to row; a long image's rows hold a run of bytes
    // inside the shape, of 4 (y + 1) bytes from byte y + 1.
    MonoBitmap mask(c.ImageWidth, 9);
    for (int y = 0; y < mask.Height(); ++y)
      for (int x = 0; x < mask.Width(); ++x) {
        const bool run = c.ImageWidth > 256 && x / 8 > y && x / 8 <= 5 * y + 4;
        const unsigned block = run ? 0 : ((x / 8) * 7 + y * 3) % 3;
        mask.SetBit(x, y, block == 0 ? false : block == 1 ? true : (random() & 1) != 0);
      }
    for (const uint32_t bits : {0x00FFFFFFu, 0xFFFFFFFFu}) {
      SCOPED_TRACE(testing::Message() << "pixel bits " << std::hex << bits);
      const Bitmap image = pixels(c.ImageWidth, 9, bits);
      const Bitmap background = pixels(420, 12, bits);
      const Bitmap before = pixels(420, 12, bits);
      const Bitmap mirrorBefore = pixels(420, 12, bits);

      Bitmap expected = before;
      CopyRect(expected, {c.Area.Left, c.Area.Top}, background, c.Area, CopyMode::SrcCopy);
      if (bits == 0x00FFFFFFu) {
        CopyRect(expected, c.At, mask, c.From, CopyMode::SrcAnd, c.Area);
        CopyRect(expected, c.At, image, c.From, CopyMode::SrcPaint, c.Area);
      } else {
        CopyMasked(expected, c.At, image, mask, c.From, c.Area);
      }
      Bitmap expectedMirror = mirrorBefore;
      CopyRect(expectedMirror, {c.Area.Left, c.Area.Top}, expected, c.Area, CopyMode::SrcCopy);

      Bitmap dest = before, mirror = mirrorBefore;
      PutMaskedOver(dest, mirror, c.Area, background, c.At, image, mask, c.From);
      EXPECT_EQ(dest, expected);
      EXPECT_EQ(mirror, expectedMirror);
    }
  }
}
