// The game object's option setters (TJigsaw in game/jigsaw.cpp): they change
// the options and the menus together, and their questions and turns act on the
// pieces of a loaded jigsaw, so they need the game object and its gift.
// TJigConfig alone, without a game, is tested in tests/pieces/config_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generate_fixture.h"

namespace {

class OptionSetters : public GameTest {};

TEST_F(OptionSetters, ConstructionFollowsTheRotationAndSoundOptions) {
  for (bool on : {false, true}) {
    Host.Ctl().SetChecked("Rotation", on);
    // Sound is given the opposite of rotation, so a constructor that mixed up the two options
    // would fail in both rounds.
    Host.Ctl().SetChecked("Sound", !on);
    Host.Ctl().SetEnabled("Hint1", true);
    TestJigsaw j(Host, "unused");
    EXPECT_EQ(Host.Ctl().Get("RotateRight").Enabled, on);
    EXPECT_EQ(Host.Ctl().Get("RotateLeft").Enabled, on);
    EXPECT_EQ(Host.Ctl().Get("SpeedSound").Down, !on);
    EXPECT_TRUE(Host.Ctl().Get("Hint1").Enabled) << "no cheat item changes before play";
  }
}

TEST_F(OptionSetters, SoundOnPlaysTheJoinSoundOnce) {
  TestJigsaw& j = Load();
  // Switched off first, so that the one sound recorded at the end belongs to switching it on.
  j.SetSound(false);
  EXPECT_FALSE(j.Config().SoundOn);
  EXPECT_TRUE(Host.Sounds.empty());
  j.SetSound(true);
  EXPECT_TRUE(j.Config().SoundOn);
  EXPECT_EQ(Host.Sounds, std::vector<int>{1});
}

TEST_F(OptionSetters, CheatingRemembersWhenToldAndSwitchesTheItemsInPlay) {
  const char* const items[] = {"Hint1", "Hint2", "RightWayUp1", "RightWayUp2", "Solve1", "Solve2"};
  TestJigsaw& j = Load();
  j.SetCheating(false, true);
  EXPECT_FALSE(j.Config().AllowCheats);
  for (const char* item : items)
    EXPECT_FALSE(Host.Ctl().Get(item).Enabled) << "before play: " << item;
  // The second argument decides whether the setting is stored: cheating is switched on here, yet
  // the option keeps the false from the call before.
  j.SetCheating(true, false);
  EXPECT_FALSE(j.Config().AllowCheats) << "not remembered";

  // Starts another game, so the checks from here on go through Jigsaw and not through the
  // reference taken before.
  StartNewGame();
  for (bool on : {true, false}) {
    Jigsaw->SetCheating(on, true);
    EXPECT_EQ(Jigsaw->Config().AllowCheats, on);
    for (const char* item : items)
      EXPECT_EQ(Host.Ctl().Get(item).Enabled, on) << item;
  }
}

TEST_F(OptionSetters, RotationBeforePlayAsksNothing) {
  TestJigsaw& j = Load();
  for (bool on : {true, false}) {
    // SetRotation returns whether rotation is on afterwards, which need not be what was asked for
    // once a question can be answered with No or Cancel.
    EXPECT_EQ(j.SetRotation(on, RotationOffQuestion), on);
    EXPECT_EQ(j.Config().AllowRotation, on);
    EXPECT_EQ(Host.Ctl().Get("RotateRight").Enabled, on);
    EXPECT_EQ(Host.Ctl().Get("RotateLeft").Enabled, on);
  }
  EXPECT_TRUE(Host.Messages.empty());
}

TEST_F(OptionSetters, RotationOnInPlayAsksAboutRandomTurns) {
  const struct {
    Answer Reply;
    bool Result;
  } cases[] = {{Answer::Yes, true}, {Answer::No, true}, {Answer::Cancel, false}};
  for (const auto& c : cases) {
    TestJigsaw& j = StartNewGame();
    // Taken before the question, so that No and Cancel can be shown to leave the whole cut alone.
    // They differ only in the option: No switches rotation on without turning anything, Cancel
    // keeps it off.
    const CutRecord before = CutRecord::Of(j);
    Host.Messages.clear();
    Host.Answers = {c.Reply};
    EXPECT_EQ(j.SetRotation(true, RotationOffQuestion), c.Result);
    EXPECT_EQ(Host.Messages,
              std::vector<std::string>{"Would you like some pieces randomly rotated now?"});
    EXPECT_EQ(j.Config().AllowRotation, c.Result);
    EXPECT_EQ(Host.Ctl().Get("RotateRight").Enabled, c.Result);
    int turned = 0;
    for (TFormPiece* p : j.AllPieces())
      turned += p->Rotation != 0;
    if (c.Reply == Answer::Yes)
      EXPECT_GT(turned, 0) << "Yes turns the loose pieces at random";
    else
      EXPECT_TRUE(CutRecord::Of(j) == before) << "No and Cancel leave every piece as it is";
  }
}

TEST_F(OptionSetters, RotationOffAsksOnlyWhenAPieceIsTurned) {
  TestJigsaw& j = StartNewGame();
  Host.Messages.clear();
  EXPECT_FALSE(j.SetRotation(false, RotationOffQuestion));
  EXPECT_TRUE(Host.Messages.empty()) << "no turned piece, no question";

  // Two pieces are turned, so that a question or a cheat counted once per piece would show as 2
  // where 1 is expected.
  j.RotatePieces({&j.Piece(3), &j.Piece(7)}, 1, false);
  Host.Answers = {Answer::No};
  EXPECT_TRUE(j.SetRotation(false, RotationOffQuestion)) << "No keeps rotation on";
  EXPECT_EQ(Host.Messages, std::vector<std::string>{RotationOffQuestion});
  EXPECT_TRUE(j.Config().AllowRotation);
  EXPECT_EQ(j.Piece(3).Rotation, 1);
  EXPECT_EQ(Jigsaw->Info().CheatCount, 0);

  Host.Answers = {Answer::Yes};
  EXPECT_FALSE(j.SetRotation(false, RotationOffQuestion));
  // The messages are not cleared in between, so this counts the question answered with No and the
  // one answered with Yes.
  EXPECT_EQ(Host.Messages.size(), 2u) << "asked once however many pieces are turned";
  EXPECT_EQ(j.Piece(3).Rotation, 0);
  EXPECT_EQ(j.Piece(7).Rotation, 0);
  EXPECT_EQ(Jigsaw->Info().CheatCount, 1) << "turning all pieces upright counts as one cheat";
  EXPECT_FALSE(Host.Ctl().Get("RotateLeft").Enabled);
}

TEST_F(OptionSetters, AllRightWayUpTurnsAJoinedGroupAsAWhole) {
  TestJigsaw& j = StartNewGame({12});
  const CutRecord upright = CutRecord::Of(j);
  // Pieces 0, 1 and 4 joined and turned by 2 together; piece 6 turned alone.
  TFormPiece& anchor = j.Piece(0);
  TPieceList group = {&anchor, &j.Piece(1), &j.Piece(4)};
  j.RotatePieces(group, 2, false);
  for (TFormPiece* p : group) {
    p->Group = anchor.Group;
    p->Joined = true;
    // The others are placed against the anchor, which stays where it is. This follows the turn by
    // 2, so the fit is that of the turned pieces.
    if (p != &anchor) SnapTo(*p, anchor);
  }
  TBoxes::SortByGroup(j.Board().Pieces());
  j.UpdateRelativePositions(j.Board());
  // A lone piece with a different turn: it needs one more quarter turn to stand upright, (3 + 1) %
  // 4 = 0, where the group needs two.
  j.RotatePieces({&j.Piece(6)}, 3, false);
  const gfx::Point anchorPlace{anchor.Left, anchor.Top};
  // Whatever the set-up reported is dropped here, so the status texts found at the end come from
  // the cheat.
  Host.ResetProgress();
  Host.StatusTexts.clear();

  j.CheatAllRightWayUp();
  EXPECT_EQ(Jigsaw->Info().CheatCount, 1);
  for (TFormPiece* p : j.AllPieces())
    EXPECT_EQ(p->Rotation, 0) << "piece " << p->Index;
  const CutRecord now = CutRecord::Of(j);
  // Only the images are compared, not the whole record, because joining the group has moved pieces
  // since the first record was taken.
  EXPECT_TRUE(now.Sheet == upright.Sheet && now.Masks == upright.Masks &&
              now.Sprites == upright.Sprites)
      << "the images are those of the cut again";
  EXPECT_EQ((gfx::Point{anchor.Left, anchor.Top}), anchorPlace)
      << "the group turns about its first piece";
  for (TFormPiece* p : group)
    EXPECT_EQ(FitPosition(*p, anchor), (gfx::Point{p->Left, p->Top}))
        << "piece " << p->Index << " fits the group";
  EXPECT_FALSE(Host.StatusTexts.empty()) << "progress while turning";
}

} // namespace
