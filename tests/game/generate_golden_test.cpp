// The board of a new game compared pixel for pixel with the stored image of
// it: 40 pieces of the sample picture in card outlines, turned at random, on
// a 400 x 300 board in a blue gradient.
#include <gtest/gtest.h>

#include <string>

#include "generate_fixture.h"
#include "gfx/image_io.h"

namespace {

class GoldenBoard : public GameTest {};

TEST_F(GoldenBoard, ANewGameShowsTheStoredBoard) {
  SetBoardSize(400, 300);
  StartNewGame({40, osCard, true, 4242, 1, 1});
  const gfx::Bitmap want = gfx::LoadPng(ZODU_SOURCE_DIR "/tests/data/new_game_board.png");
  const gfx::Bitmap& got = Host.Screen();
  ASSERT_EQ(got.Width(), want.Width());
  ASSERT_EQ(got.Height(), want.Height());
  int differing = 0;
  std::string first;
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x)
      if (got.Pixel(x, y) != want.Pixel(x, y) && differing++ == 0) {
        char text[80];
        std::snprintf(text, sizeof text, "(%d, %d): got %06X, want %06X", x, y, got.Pixel(x, y),
                      want.Pixel(x, y));
        first = text;
      }
  EXPECT_EQ(differing, 0) << differing << " pixels differ, the first at " << first;
}

} // namespace
