#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "move_fixture.h"

namespace {

using gfx::Point;

// Lifts piece k with its group, drags it by the mouse so that its top-left
// lands at `at`, and drops it with the join test.
void DropAt(MoveBoard& board, int k, Point at) {
  const Point grab = board.Middle(k);
  const TFormPiece& p = board.Piece(k);
  const Point target{grab.X + at.X - p.Left, grab.Y + at.Y - p.Top};
  board.LiftGroup(board.Piece(k));
  board.TrackMouse(grab.X, grab.Y);
  board.DragTo(target.X, target.Y, dsDragPieces);
  board.DropPieces(nullptr, true);
}

Point TopLeft(const TFormPiece& p) {
  return {p.Left, p.Top};
}

// 40 x 40 pieces (snap distance 40 div 4 = 10) spread far apart on the board.
std::vector<Point> Spread(int columns, int rows) {
  std::vector<Point> places;
  for (int k = 0; k < columns * rows; ++k)
    places.push_back({20 + (k % columns) * 120, 20 + (k / columns) * 90});
  return places;
}

class Join3x3 : public ::testing::Test {
protected:
  void SetUp() override { board.LayOutGrid(3, 3, 40, 40, 500, 400, Spread(3, 3)); }
  // Where piece a's top-left fits against b as b lies now.
  Point Fit(int a, int b) { return *FitPosition(board.Piece(a), board.Piece(b)); }

  HeadlessHost host;
  MoveBoard board{host};
};

TEST_F(Join3x3, JoinsFromTPixelsLeftOrAboveButNotFromTPixelsRightOrBelow) {
  struct Case {
    int Dx, Dy;
    bool Joins;
  };
  const Case cases[] = {{-10, 0, true}, {0, -10, true}, {-10, -10, true}, {9, 9, true},
                        {10, 0, false}, {0, 10, false}, {-11, 0, false},  {0, -11, false}};
  for (const Case& c : cases) {
    SetUp();
    const Point fit = Fit(1, 0);
    DropAt(board, 1, {fit.X + c.Dx, fit.Y + c.Dy});
    EXPECT_EQ(board.Piece(1).Joined, c.Joins) << c.Dx << ", " << c.Dy;
    EXPECT_EQ(CheckPlayInvariants(board), "") << c.Dx << ", " << c.Dy;
  }
}

TEST_F(Join3x3, ALoneNeighbourJumpsToTheDroppedPiece) {
  const Point fit = Fit(1, 0);
  const Point dropped{fit.X - 7, fit.Y + 5};
  DropAt(board, 1, dropped);
  EXPECT_EQ(TopLeft(board.Piece(1)), dropped) << "the dropped piece stays";
  EXPECT_EQ(TopLeft(board.Piece(0)), (Point{dropped.X - 40, dropped.Y}))
      << "its neighbour comes to it";
  EXPECT_TRUE(board.Piece(0).Joined);
  EXPECT_TRUE(board.Piece(1).Joined);
  EXPECT_EQ(board.Piece(0).Group, board.Piece(1).Group);
  EXPECT_EQ(board.Info().SolvedCount, 2);
  EXPECT_EQ(host.Sounds, std::vector<int>{1});
  EXPECT_FALSE(board.JoinPending());
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Join3x3, APieceJumpsToAGroupWhichStays) {
  board.Join({0, 3});
  const Point group0 = TopLeft(board.Piece(0)), group3 = TopLeft(board.Piece(3));
  const Point fit = Fit(1, 0);
  DropAt(board, 1, {fit.X + 6, fit.Y - 4});
  EXPECT_EQ(TopLeft(board.Piece(1)), fit);
  EXPECT_EQ(TopLeft(board.Piece(0)), group0);
  EXPECT_EQ(TopLeft(board.Piece(3)), group3);
  EXPECT_EQ(board.GroupSize(board.Piece(1)), 3);
  EXPECT_EQ(board.Info().SolvedCount, 3);
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Join3x3, TwoCandidatesOfOneGroupJoinTwiceAndClickTwice) {
  // Piece 4's upper and left neighbours belong to one group: the first join
  // brings piece 4 to the group, the second moves nothing but still clicks.
  board.Join({0, 1, 3});
  const Point group = TopLeft(board.Piece(0));
  const Point fit = Fit(4, 1);
  DropAt(board, 4, {fit.X + 3, fit.Y + 3});
  EXPECT_EQ(TopLeft(board.Piece(4)), fit);
  EXPECT_EQ(TopLeft(board.Piece(0)), group) << "the group stays where it lies";
  EXPECT_EQ(board.GroupSize(board.Piece(4)), 4);
  EXPECT_EQ(board.Info().SolvedCount, 4);
  EXPECT_EQ(host.Sounds, (std::vector<int>{1, 1})) << "one click for each join";
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Join3x3, NeighboursInAnotherTrayOrTurnedOtherwiseNeverJoin) {
  // Turned otherwise: dropped exactly where it would fit.
  board.Piece(1).Rotation = 2;
  DropAt(board, 1, Fit(1, 0));
  EXPECT_FALSE(board.Piece(1).Joined);

  SetUp();
  board.AddTray(5, {300, 250, 500, 400}, {0});
  const Point fit = Fit(1, 0);
  DropAt(board, 1, fit);
  EXPECT_FALSE(board.Piece(1).Joined) << "piece 0 lies in tray 5";
  EXPECT_TRUE(board.Piece(1).Placed) << "examined all the same";
  EXPECT_TRUE(host.Sounds.empty());
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Join3x3, TheLastJoinSetsTheJoinPendingFlag) {
  board.LayOutGrid(3, 1, 40, 40, 500, 400, Spread(3, 1));
  DropAt(board, 1, Fit(1, 0));
  EXPECT_FALSE(board.JoinPending()) << board.Info().SolvedCount;
  DropAt(board, 2, Fit(2, 1));
  EXPECT_EQ(board.Info().SolvedCount, 3);
  EXPECT_TRUE(board.JoinPending());
}

TEST_F(Join3x3, SnapTargetsAreAbsentAtTheBorderAndTellWhetherSurrounded) {
  board.Join({0, 1, 3, 4});
  const auto corner = board.SnapTargets(board.Piece(0));
  EXPECT_EQ(corner[0].Neighbour, nullptr);
  EXPECT_EQ(corner[1].Neighbour, &board.Piece(1));
  EXPECT_EQ(corner[2].Neighbour, &board.Piece(3));
  EXPECT_EQ(corner[3].Neighbour, nullptr);
  EXPECT_EQ(corner[1].Snap,
            (gfx::Rect{Fit(0, 1).X - 10, Fit(0, 1).Y - 10, Fit(0, 1).X + 10, Fit(0, 1).Y + 10}));
  EXPECT_TRUE(board.Piece(0).Surrounded);
  board.SnapTargets(board.Piece(4));
  EXPECT_FALSE(board.Piece(4).Surrounded) << "pieces 5 and 7 lie apart";
}

// A 5 x 4 grid: piece 7 has the group {0, 1, 2} above it and the group of
// rows 2 and 3 below it, six pixels apart, so a drop between fits both.
class JoinTwoGroups : public ::testing::Test {
protected:
  void SetUp() override {
    std::vector<Point> places;
    for (int k = 0; k < 20; ++k) {
      const Point home{(k % 5) * 40, (k / 5) * 40};
      if (k <= 2)
        places.push_back({home.X + 106, home.Y + 100});
      else if (k >= 10)
        places.push_back({home.X + 100, home.Y + 100});
      else
        places.push_back({420 + (k % 5) * 60, 20 + (k / 5) * 60}); // far from both
    }
    board.LayOutGrid(5, 4, 40, 40, 800, 600, places);
    board.Join({0, 1, 2});
    board.Join({10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    host.Sounds.clear();
  }
  HeadlessHost host;
  MoveBoard board{host};
};

TEST_F(JoinTwoGroups, TheGroupOfThreeComesFirstAndTheGroupOfTenStays) {
  const Point ten = TopLeft(board.Piece(10));
  DropAt(board, 7, {80 + 103, 40 + 100});
  EXPECT_EQ(TopLeft(board.Piece(10)), ten) << "the largest group does not move";
  for (int k : {0, 1, 2, 7})
    EXPECT_EQ(TopLeft(board.Piece(k)), (Point{(k % 5) * 40 + 100, (k / 5) * 40 + 100})) << k;
  EXPECT_EQ(board.GroupSize(board.Piece(7)), 14);
  EXPECT_EQ(board.Info().SolvedCount, 14);
  EXPECT_EQ(host.Sounds, (std::vector<int>{1, 1})) << "two joins, two clicks";
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(JoinTwoGroups, WhileSolvingOnlyTheFirstCandidateJoins) {
  board.FSolving = true;
  DropAt(board, 7, {80 + 103, 40 + 100});
  EXPECT_EQ(board.Piece(7).Group, board.Piece(2).Group) << "up comes first";
  EXPECT_NE(board.Piece(7).Group, board.Piece(12).Group);
  EXPECT_EQ(host.Sounds, std::vector<int>{1});
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Join3x3, UnlockingTakesOnePieceOutAndLeavesTheRestJoined) {
  board.Join({0, 1, 2});
  const int32_t old = board.Piece(1).Group, next = board.Info().NextGroupId;
  const Point at = TopLeft(board.Piece(1));
  board.Piece(1).Placed = true;
  board.UnlockFromGroup(board.Piece(1));
  EXPECT_EQ(board.Piece(1).Group, next) << "on top of the stack";
  EXPECT_EQ(board.Info().NextGroupId, next + 1);
  EXPECT_FALSE(board.Piece(1).Joined);
  EXPECT_FALSE(board.Piece(1).Placed);
  EXPECT_EQ(TopLeft(board.Piece(1)), at) << "it stays where it is";
  EXPECT_EQ(board.Piece(0).Group, old);
  EXPECT_TRUE(board.Piece(0).Joined);
  EXPECT_TRUE(board.Piece(2).Joined) << "two pieces are left of the group";
  EXPECT_EQ(board.Info().SolvedCount, 2);
  board.SortByGroup(board.Board().Pieces());
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Join3x3, UnlockingOneOfTwoLeavesTheOtherLooseAndOtherGroupsAlone) {
  board.Join({0, 1});
  board.Join({3, 4}); // piece 3 lies below piece 0 in another group
  for (int k : {0, 1, 3, 4})
    board.Piece(k).Placed = true;
  board.Piece(3).Surrounded = true;
  board.UnlockFromGroup(board.Piece(0));
  EXPECT_FALSE(board.Piece(1).Joined);
  EXPECT_FALSE(board.Piece(1).Placed) << "the last of the group is loose";
  EXPECT_TRUE(board.Piece(3).Joined);
  EXPECT_TRUE(board.Piece(3).Placed);
  EXPECT_FALSE(board.Piece(3).Surrounded) << "every neighbour is open now";
  EXPECT_EQ(board.Info().SolvedCount, 2);
  board.SortByGroup(board.Board().Pieces());
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST(LargestGroup, TheFirstLongestRunOfTheBoardWins) {
  HeadlessHost host;
  MoveBoard board(host);
  board.LayOutGrid(8, 1, 40, 40, 600, 300, Spread(8, 1));
  EXPECT_EQ(board.FindLargestGroup().Length, 1) << "single pieces keep the starting values";

  board.Join({0, 1});
  board.Join({2, 3, 4});
  board.Join({5, 6, 7});
  board.Piece(3).Surrounded = true;
  const TLargestGroup g = board.FindLargestGroup();
  EXPECT_EQ(g.Start, 2);
  EXPECT_EQ(g.Length, 3);
  EXPECT_EQ(g.OpenCount, 2);
  EXPECT_EQ(g.Group, board.Piece(2).Group);

  board.Board().Pieces().clear();
  EXPECT_EQ(board.FindLargestGroup().Length, 0);
}

} // namespace
