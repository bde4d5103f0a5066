#include "pieces/bezier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small map drawn as text: '.' for 0, '#' for the pen.
std::string Draw(int width, int height, void (*draw)(TBezier&)) {
  std::vector<uint8_t> map(static_cast<size_t>(width) * height, 7);
  TBezier curves;
  curves.SetupCurves(map.data(), width, nullptr, 1, height);
  curves.SetPen(1);
  draw(curves);
  std::string text;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      text += map[static_cast<size_t>(y) * width + x] ? '#' : '.';
    text += '\n';
  }
  return text;
}

TEST(BezierLines, BresenhamWritesBothEndsAndStepsTheMajorAxis) {
  // x-major: every step moves x first, then y where the error allows it.
  EXPECT_EQ(Draw(6, 3, [](TBezier& c) { c.DrawLine(0, 0, 5, 2); }), "##....\n"
                                                                    "..##..\n"
                                                                    "....##\n");
  // |dx| = |dy| is y-major: an exact diagonal.
  EXPECT_EQ(Draw(4, 4, [](TBezier& c) { c.DrawLine(3, 3, 0, 0); }), "#...\n"
                                                                    ".#..\n"
                                                                    "..#.\n"
                                                                    "...#\n");
  // A single point is one pixel.
  EXPECT_EQ(Draw(3, 1, [](TBezier& c) { c.DrawLine(1, 0, 1, 0); }), ".#.\n");
}

TEST(BezierLines, PointsOutsideTheMapAreNotWritten) {
  std::vector<uint8_t> map(4 * 3 + 8, 0);
  TBezier curves;
  curves.SetupCurves(map.data(), 4, nullptr, 1, 3);
  curves.SetPen(9);
  curves.DrawLine(-5, 1, 9, 1);
  curves.DrawLine(2, -4, 2, 7);
  for (size_t i = 12; i < map.size(); ++i)
    EXPECT_EQ(map[i], 0) << "byte " << i << " past the map";
  EXPECT_EQ(map[4 + 0], 9);
  EXPECT_EQ(map[4 + 3], 9);
  EXPECT_EQ(map[2], 9);
  EXPECT_EQ(map[8 + 2], 9);
  EXPECT_EQ(curves.Current(), (gfx::Point{2, 7}));
}

TEST(BezierCurves, StepsFollowTheCellWidthWithinOneAndForty) {
  std::vector<uint8_t> map(2000, 0);
  TBezier curves;
  const struct {
    int Width, Columns, Steps;
  } cases[] = {{1000, 10, 40}, {60, 2, 15}, {20, 10, 1}, {3, 3, 1}, {5, 10, 1}};
  for (const auto& c : cases) {
    curves.SetupCurves(map.data(), c.Width, nullptr, c.Columns, 1);
    EXPECT_EQ(curves.Steps(), c.Steps) << c.Width << " / " << c.Columns;
  }
}

TEST(BezierCurves, WeightsAreBernsteinProductsAndCurvesJoinTheirEnds) {
  std::vector<uint8_t> map(64 * 64, 0);
  TBezier curves;
  curves.SetupCurves(map.data(), 64, nullptr, 1, 64); // 32 steps
  ASSERT_EQ(curves.Steps(), 32);
  // t = 1/2: the cubic's inner weights are 3/8 each, exactly.
  EXPECT_EQ(curves.Basis(1, 3, 16), 0.375);
  EXPECT_EQ(curves.Basis(0, 3, 0), 1.0);
  EXPECT_EQ(curves.Basis(3, 3, 32), 1.0);
  curves.SetPen(5);
  const gfx::Point cubic[4] = {{2, 60}, {10, 2}, {50, 2}, {61, 60}};
  curves.DrawCurve(cubic, 4);
  EXPECT_EQ(map[60 * 64 + 2], 5);
  EXPECT_EQ(map[60 * 64 + 61], 5);
  EXPECT_EQ(curves.Current(), (gfx::Point{61, 60}));
  // The middle sample is (2 + 3*10 + 3*50 + 61) / 8 = 30.375 -> 30, y = 2*60/8 + 6*2/8 = 16.5 -> 16
  // (to even).
  EXPECT_EQ(map[16 * 64 + 30], 5);
}

class Recorder : public TCurveCanvas {
public:
  void MoveTo(int x, int y) override {
    Calls.push_back("M" + std::to_string(x) + "," + std::to_string(y));
  }
  void LineTo(int x, int y) override {
    Calls.push_back("L" + std::to_string(x) + "," + std::to_string(y));
  }
  std::vector<std::string> Calls;
};

TEST(BezierCurves, WithoutAMapTheCanvasGetsOneMoveAndStepsLines) {
  Recorder canvas;
  TBezier curves;
  curves.SetupCurves(nullptr, 8, &canvas, 1, 8); // 4 steps
  const gfx::Point quad[3] = {{0, 0}, {4, 8}, {8, 0}};
  curves.DrawCurve(quad, 3);
  EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"M0,0", "L2,3", "L4,4", "L6,3", "L8,0"}));
}

} // namespace
