// The piece size dialog's logic: the preview's limits and its one piece, and
// the dialog's bars, lamps and labels with Apply, OK and Cancel on a game
// being played, including a re-cut whose bitmaps cannot be made.
#include <algorithm>
#include <new>

#include <gtest/gtest.h>

#include "game/scale.h"
#include "generate_fixture.h"
#include "gfx/canvas.h"
#include "pieces/edges.h"
#include "util/colors.h"

// Refuses blocks of this many bytes and more (generate_recut_test.cpp).
extern size_t RefuseFrom;

namespace {

// The tests find the drawn piece by this one pixel value, so it has to be in the form that
// Bitmap::Pixel returns.
constexpr uint32_t Red = gfx::PixelFromColor(clRed);

// Limits the refusal to one scope: the destructor puts the global back to 0 even when the scope is
// left early. It does not restore an earlier limit, so two of these must not be nested.
struct Refusing {
  explicit Refusing(size_t from) { RefuseFrom = from; }
  ~Refusing() { RefuseFrom = 0; }
};

// The red pixels' bounding box and count.
struct RedArea {
  // The box starts inside out, so the first red pixel sets all four sides. Without a red pixel it
  // stays that way, so Count has to be checked before the sides mean anything. Right and Bottom
  // are the last red column and row, not one past them.
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1, Count = 0;
  static RedArea Of(const gfx::Bitmap& b) {
    RedArea a;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x)
        if (b.Pixel(x, y) == Red) {
          a.Left = std::min(a.Left, x);
          a.Top = std::min(a.Top, y);
          a.Right = std::max(a.Right, x);
          a.Bottom = std::max(a.Bottom, y);
          ++a.Count;
        }
    return a;
  }
};

// Calls DrawPreviewPiece directly with a cell of b x d pixels, so the limits PreviewPiece sets on
// a scale play no part. The white rectangle gives every test the same background, with no red in
// it.
gfx::Bitmap Drawn(int b, int d, int style, int oddness) {
  gfx::Bitmap bitmap(PreviewWidth, PreviewHeight);
  gfx::Canvas canvas(bitmap);
  canvas.SetBrushColor(clWhite);
  canvas.SetPenColor(clWhite);
  canvas.Rectangle(0, 0, PreviewWidth, PreviewHeight);
  DrawPreviewPiece(canvas, b, d, style, oddness);
  return bitmap;
}

TEST(PreviewPiece, RefusesCellsUnder8OrOver640Pixels) {
  const struct {
    // The cell is the scaled picture divided by the grid, rounded down at each step: at 15 % 640 x
    // 480 becomes 96 x 72, and 96 div 11 = 8, 72 div 9 = 8. At 14 % the height is 67, which leaves
    // 7 and is refused although the width still gives 89 div 11 = 8.
    int Width, Height, Columns, Rows, Scale;
    bool Allowed;
  } cases[] = {
      {640, 480, 11, 9, 15, true},                               // cells 8 x 8
      {640, 480, 11, 9, 14, false},                              // cell height 67 div 9 = 7
      {640, 480, 11, 9, 300, true}, {640, 480, 1, 1, 100, true}, // 640 x 480
      {640, 480, 1, 1, 101, false},                              // 646 wide
      {480, 640, 1, 1, 101, false},                              // 646 high
      {640, 480, 0, 0, 100, false},                              // no grid yet
  };
  for (const auto& c : cases) {
    TJigInfo info;
    info.PictureWidth = static_cast<uint16_t>(c.Width);
    info.PictureHeight = static_cast<uint16_t>(c.Height);
    info.Columns = static_cast<uint16_t>(c.Columns);
    info.Rows = static_cast<uint16_t>(c.Rows);
    // Without a canvas the call only answers whether the scale is allowed. The call with a canvas
    // below must give the same answer.
    EXPECT_EQ(PreviewPiece(nullptr, info, c.Scale, csClassic, 1), c.Allowed)
        << c.Width << "x" << c.Height << " in " << c.Columns << "x" << c.Rows << " at " << c.Scale;
    gfx::Bitmap bitmap(PreviewWidth, PreviewHeight);
    gfx::Canvas canvas(bitmap);
    EXPECT_EQ(PreviewPiece(&canvas, info, c.Scale, csClassic, 1), c.Allowed);
    EXPECT_EQ(RedArea::Of(bitmap).Count > 0, c.Allowed) << "a refused scale draws nothing";
  }
}

TEST(PreviewPiece, SquaresFillTheCellFromAQuarterInAndNothingElse) {
  // 40 x 32: the cell's corners at (10, 8) and (50, 40), outline included.
  const RedArea a = RedArea::Of(Drawn(40, 32, csSquares, 0));
  // The cell starts a quarter of its size in, at 40 / 4 = 10 and 32 / 4 = 8.
  EXPECT_EQ(a.Left, 10);
  EXPECT_EQ(a.Top, 8);
  EXPECT_EQ(a.Right, 50);
  EXPECT_EQ(a.Bottom, 40);
  // The outline takes in both ends, so the box is 41 columns by 33 rows. A count equal to its area
  // means that no pixel inside it was left out.
  EXPECT_EQ(a.Count, 41 * 33);
}

TEST(PreviewPiece, ClassicHasKnobsLeftAndBelowAndHolesAboveAndRight) {
  const gfx::Bitmap b = Drawn(60, 60, csClassic, 0);
  const RedArea a = RedArea::Of(b);
  // The cell's left, top, right and bottom: 60 / 4 = 15, and 15 + 60 = 75.
  const int f = 15, g = 15, r = 75, o = 75;
  // Only the shoulders of a hole's edge reach out of the cell, less far than a knob.
  EXPECT_GT(f - a.Left, g - a.Top) << "a knob on the left, a hole on top";
  EXPECT_GT(a.Bottom - o, a.Right - r) << "a knob below, a hole on the right";
  // Each probe sits halfway along an edge and 4 pixels to one side of it: inside the cell for the
  // holes, outside it for the knobs.
  EXPECT_NE(b.Pixel(f + 30, g + 4), Red) << "inside the top hole";
  EXPECT_NE(b.Pixel(r - 4, g + 30), Red) << "inside the right hole";
  EXPECT_EQ(b.Pixel(f + 30, o + 4), Red) << "inside the bottom knob";
  EXPECT_EQ(b.Pixel(f - 4, g + 30), Red) << "inside the left knob";
}

TEST(PreviewPiece, OddnessOneKeepsTheCornersButChangesTheTabs) {
  // Corners move only above an irregularity of 10 (oddness 1).
  const gfx::Bitmap zero = Drawn(60, 60, csClassic, 0), one = Drawn(60, 60, csClassic, 1),
                    two = Drawn(60, 60, csClassic, 2);
  EXPECT_FALSE(zero == one);
  for (const gfx::Bitmap* b : {&zero, &one}) {
    EXPECT_EQ(b->Pixel(75, 15), Red) << "top-right corner";
    EXPECT_EQ(b->Pixel(75, 75), Red) << "bottom-right corner";
    // One pixel out along the diagonal is still background, so the corner has not moved outwards.
    EXPECT_NE(b->Pixel(76, 76), Red);
  }
  // At oddness 2 the bottom-right corner leans out by 60 x 20 div 400 = 3.
  EXPECT_EQ(two.Pixel(78, 78), Red);
  // The corner lies at 75 + 3 = 78, so 79 is the first pixel past it.
  EXPECT_NE(two.Pixel(79, 79), Red);
}

TEST(PreviewPiece, EveryStyleDrawsWithoutARandomDrawAndAlwaysTheSame) {
  for (int style = csClassic; style <= csMixture; ++style) {
    ResetRandom();
    const gfx::Bitmap first = Drawn(56, 53, style, 7);
    // The drawing must leave the random state as the reset left it, so that showing a preview
    // cannot alter a sequence that other code draws from.
    EXPECT_EQ(RandomState, 0u) << "style " << style;
    EXPECT_TRUE(Drawn(56, 53, style, 7) == first) << "style " << style;
    // More than half a cell must be red, here over 1484 pixels; two blank pictures would pass the
    // equality check above.
    EXPECT_GT(RedArea::Of(first).Count, 56 * 53 / 2) << "style " << style;
    // Compares with the earlier styles only, which meets each pair once.
    for (int other = csClassic; other < style; ++other)
      EXPECT_FALSE(Drawn(56, 53, other, 7) == first) << "styles " << other << " and " << style;
  }
}

class PieceSizeTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // The last good scale is a global that outlives a dialog, so without this a test would depend
    // on the ones run before it.
    ResetLastGoodScale();
  }

  // Runs the dialog: inside does what the user does while it is open, then
  // it closes with answer.
  Answer Open(
      TPieceSizeChooser& dialog, Answer answer, const std::function<void()>& inside = [] {}) {
    Host.OnShowModal = [&](const std::string& form) {
      EXPECT_EQ(form, "PieceSizeDlg");
      inside();
    };
    Host.Answers = {answer};
    const Answer result = dialog.Run(*Jigsaw);
    // The handler holds references to this call's parameters, so it must not stay installed after
    // Open returns.
    Host.OnShowModal = nullptr;
    return result;
  }

  const ControlState& Control(const std::string& name) {
    return Host.Ctl().Get("PieceSizeDlg." + name);
  }

  std::vector<bool> Lamps() {
    std::vector<bool> lit;
    for (const char* lamp : StyleLamps)
      lit.push_back(Control(lamp).Checked);
    return lit;
  }

  // Whether any cut ran since the last call: every cut shows the hourglass.
  bool Cut() {
    const bool cut =
        std::count(Host.ScreenCursors.begin(), Host.ScreenCursors.end(), CursorKind::Hourglass) > 0;
    // Clearing makes the next call see new cursors only. Tests therefore also call Cut() and
    // ignore its result, to drop the hourglass of a cut they are not asking about.
    Host.ScreenCursors.clear();
    return cut;
  }

  // What a re-cut must leave alone. The doubles are compared exactly, so positions worked out anew
  // with a small rounding difference would fail.
  struct Layout {
    std::vector<int> Groups, Turns;
    std::vector<std::pair<double, double>> Relative;
    friend bool operator==(const Layout&, const Layout&) = default;
  };
  Layout LayoutOf(TJigsaw& j) {
    Layout l;
    for (TFormPiece* p : j.AllPieces()) {
      l.Groups.push_back(p->Group);
      l.Turns.push_back(p->Rotation);
      l.Relative.emplace_back(p->RelX, p->RelY);
    }
    return l;
  }
};

TEST_F(PieceSizeTest, OpensWithTheGamesSettingsAndCancelCutsNothing) {
  StartNewGame({12, 2, true, 4242, csStars, 3});
  TPieceSizeChooser dialog(Host);
  const CutRecord before = CutRecord::Of(*Jigsaw);
  Cut();
  // Starts as true so that the check after closing also fails if the callback never ran.
  bool changedOnShow = true;
  EXPECT_EQ(Open(dialog, Answer::Cancel,
                 [&] {
                   changedOnShow = dialog.Changed();
                   EXPECT_EQ(Control("LabelScale").Caption, "100%");
                   EXPECT_EQ(Control("LabelOdd").Caption, "3");
                   EXPECT_EQ(dialog.ScalePosition(), 100);
                   EXPECT_EQ(dialog.OddnessPosition(), 3);
                   EXPECT_EQ(Lamps(), (std::vector<bool>{false, false, false, true, false, false}));
                   EXPECT_EQ(dialog.ChosenStyle(), csStars);
                   EXPECT_GT(RedArea::Of(dialog.Preview()).Count, 0);
                   // Moving the bars and choosing a style only change the preview.
                   const gfx::Bitmap shown = dialog.Preview();
                   dialog.SetOddnessPosition(9);
                   dialog.StyleClick(csBubbles);
                   dialog.SetScalePosition(60);
                   EXPECT_FALSE(dialog.Preview() == shown);
                   EXPECT_EQ(Lamps(), (std::vector<bool>{false, false, false, false, true, false}));
                   EXPECT_EQ(Control("LabelScale").Caption, "60%");
                   EXPECT_EQ(Control("LabelOdd").Caption, "9");
                   EXPECT_TRUE(dialog.Changed());
                 }),
            Answer::Cancel);
  EXPECT_FALSE(changedOnShow);
  EXPECT_FALSE(Cut());
  EXPECT_TRUE(CutRecord::Of(*Jigsaw) == before);
  EXPECT_TRUE(Host.Messages.empty());
}

TEST_F(PieceSizeTest, ScaleBarsAreClampedToTheirRanges) {
  StartNewGame();
  TPieceSizeChooser dialog(Host);
  Open(dialog, Answer::Cancel, [&] {
    const struct {
      int Asked, Scale, Oddness;
    } moves[] = {{5, ScaleBarMin, 5}, {400, ScaleBarMax, OddnessBarMax}, {-3, ScaleBarMin, 0}};
    // Both bars get the same number: 5 is below the scale's range but a valid oddness, 400 is
    // above both ranges and -3 below both.
    for (const auto& m : moves) {
      dialog.SetScalePosition(m.Asked);
      dialog.SetOddnessPosition(m.Asked);
      EXPECT_EQ(dialog.ScalePosition(), m.Scale) << m.Asked;
      EXPECT_EQ(dialog.OddnessPosition(), m.Oddness) << m.Asked;
      EXPECT_EQ(Control("LabelScale").Caption, std::to_string(m.Scale) + "%");
    }
  });
}

TEST_F(PieceSizeTest, ARefusedScaleSpringsBackToTheLastAcceptedOne) {
  // 500 pieces of the 600 x 400 picture: 27 x 18 cells, 6 pixels wide at 30 %.
  StartNewGame({500});
  // The cell sizes below rest on this grid, so the test stops here if it differs.
  ASSERT_EQ(Jigsaw->Info().Columns, 27);
  ASSERT_EQ(Jigsaw->Info().Rows, 18);
  TPieceSizeChooser dialog(Host);
  Cut();
  Open(dialog, Answer::Cancel, [&] {
    dialog.SetScalePosition(40); // 8 x 8: accepted
    EXPECT_EQ(LastGoodScale, 40);
    // 600 x 400 becomes 180 x 120, and 180 div 27 = 6 and 120 div 18 = 6 are both under 8. At 40 %
    // it was 240 div 27 = 8 and 160 div 18 = 8.
    dialog.SetScalePosition(30);
    EXPECT_EQ(dialog.ScalePosition(), 40);
    EXPECT_EQ(Control("LabelScale").Caption, "40%");
    EXPECT_GT(RedArea::Of(dialog.Preview()).Count, 0) << "the accepted scale's piece again";
  });
  EXPECT_FALSE(Cut());
  // The last accepted scale outlives the opening.
  EXPECT_EQ(LastGoodScale, 40);
}

TEST_F(PieceSizeTest, ApplyCutsAtTheChosenSettingsKeepingTheGridAndTheLayout) {
  TestJigsaw& j = StartNewGame({20, 3, true, 4242, csClassic, 1});
  TPieceSizeChooser dialog(Host);
  const int columns = Jigsaw->Info().Columns, rows = Jigsaw->Info().Rows;
  const Layout before = LayoutOf(j);
  Cut();
  Open(dialog, Answer::Cancel, [&] {
    dialog.SetScalePosition(50);
    dialog.SetOddnessPosition(6);
    dialog.StyleClick(csSquares);
    // Also clears the record, so the next check sees Apply's cut alone.
    EXPECT_FALSE(Cut());
    dialog.ApplyClick();
    EXPECT_TRUE(Cut());
    // Apply makes the chosen settings the ones that later changes are measured against.
    EXPECT_FALSE(dialog.Changed());
  });
  // What Apply did stays after Cancel.
  EXPECT_EQ(Jigsaw->Info().Scale, 50);
  EXPECT_EQ(Jigsaw->Info().Oddness, 6);
  EXPECT_EQ(Jigsaw->Info().CutStyle, csSquares);
  EXPECT_EQ(Jigsaw->Info().ScaledWidth, 300);
  EXPECT_EQ(Jigsaw->Info().Columns, columns);
  EXPECT_EQ(Jigsaw->Info().Rows, rows);
  EXPECT_TRUE(LayoutOf(j) == before);
  EXPECT_TRUE(Host.Messages.empty());

  // OK cuts only when something changed since the last apply.
  Open(dialog, Answer::Ok);
  EXPECT_FALSE(Cut()) << "OK right after opening";
  Open(dialog, Answer::Ok, [&] { dialog.SetScalePosition(120); });
  EXPECT_TRUE(Cut());
  EXPECT_EQ(Jigsaw->Info().Scale, 120);
  EXPECT_EQ(Jigsaw->Info().CutStyle, csSquares);
  EXPECT_EQ(Jigsaw->Info().Columns, columns);
  EXPECT_TRUE(LayoutOf(j) == before);
  Open(dialog, Answer::Ok, [&] {
    dialog.SetScalePosition(80);
    dialog.ApplyClick();
    // Drops the hourglass of Apply's cut, so that the check after closing is about OK alone.
    Cut();
  });
  EXPECT_FALSE(Cut()) << "OK after Apply, with nothing changed since";
}

TEST_F(PieceSizeTest, ACutThatCannotBeMadeIsReportedAndFallsBackTo100) {
  // At 300 % the stretched picture (6.5 MB) cannot be made.
  TestJigsaw& j = StartNewGame({12, 2, true, 4242, csClassic, 1});
  TPieceSizeChooser dialog(Host);
  const Layout before = LayoutOf(j);
  Open(dialog, Answer::Cancel, [&] {
    dialog.SetScalePosition(300);
    dialog.StyleClick(csBlip);
    // Set after the bar and the style, so it covers only Apply. The stretched picture is 1800 x
    // 1200 at 3 bytes a pixel, 6,480,000 bytes, and is refused; at 100 % it takes 720,000, so the
    // second cut succeeds with the limit still in force.
    Refusing refusing(6 * 1000 * 1000);
    dialog.ApplyClick();
    EXPECT_EQ(dialog.ScalePosition(), 300) << "the bar keeps the refused value";
  });
  EXPECT_EQ(Host.Messages, std::vector<std::string>{RecutFailedText});
  EXPECT_EQ(Jigsaw->Info().Scale, 100);
  EXPECT_EQ(Jigsaw->Info().ScaledWidth, 600);
  EXPECT_EQ(j.Picture().Width(), 600);
  EXPECT_EQ(Jigsaw->Info().CutStyle, csBlip) << "cut again at 100 % in the chosen style";
  EXPECT_TRUE(LayoutOf(j) == before);
  // The hourglass must be taken down on the failing path too.
  EXPECT_EQ(Host.ScreenCursor, CursorKind::Default);
  // The next opening starts from the scale in force.
  Open(dialog, Answer::Cancel, [&] { EXPECT_EQ(dialog.ScalePosition(), 100); });
}

} // namespace
