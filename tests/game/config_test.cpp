#include "pieces/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generate_fixture.h"

namespace {

// Every field, in declaration order, for whole-object comparisons.
std::vector<int> Fields(const TJigConfig& c) {
  return {c.ShowShadows,  c.AllowRotation, c.AllowCheats, c.SoundOn,     c.GhostPicture,
          c.OutlineStyle, c.SnapDivisor,   c.BoardWidth,  c.BoardHeight, c.GhostIntensity};
}

TEST(JigConfig, ReadsTheMenusButKeepsSnapDivisorAndGhostIntensity) {
  HeadlessHost host;
  Controls& c = host.Ctl();
  TJigConfig config(host);
  EXPECT_EQ(Fields(config), (std::vector<int>{1, 0, 1, 1, 0, osCard, 0, 603, 432, 0}))
      << "the designed menus";
  config.SnapDivisor = 6;
  config.GhostIntensity = 3;
  c.SetChecked("Shadows", false);
  c.SetChecked("Rotation", true);
  c.SetChecked("AllowCheating", false);
  c.SetChecked("Sound", false);
  c.SetChecked("Ghostpicture", true);
  c.Change("Outlines", [](ControlState& s) { s.Tag = osWood; });
  c.Change("PaintBox1", [](ControlState& s) {
    s.Width = 321;
    s.Height = 123;
  });
  config.ReadFromMenus();
  EXPECT_EQ(Fields(config), (std::vector<int>{0, 1, 0, 0, 1, osWood, 6, 321, 123, 3}));
}

TEST(JigConfig, SavesTheTwentySixByteSection) {
  HeadlessHost host;
  host.Ctl().SetChecked("Music", false);
  TJigConfig config(host);
  config.ShowShadows = true;
  config.AllowRotation = false;
  config.AllowCheats = true;
  config.SoundOn = false;
  config.GhostPicture = true;
  config.OutlineStyle = osWood;
  config.SnapDivisor = 4;
  config.BoardWidth = 0x1234;
  config.BoardHeight = 0x0201;
  std::vector<uint8_t> file = {0xAA};
  config.SaveToFile(file);
  EXPECT_EQ(file, (std::vector<uint8_t>{0xAA, 1,    0,    1, 0, 0,    3,    0, 0, 0, 1, 4, 0, 0,
                                        0,    0x34, 0x12, 0, 0, 0x01, 0x02, 0, 0, 4, 0, 0, 0}));
  host.Ctl().SetChecked("Music", true);
  file.clear();
  config.SaveToFile(file);
  ASSERT_EQ(file.size(), OptionsSectionSize);
  EXPECT_EQ(file[4], 1) << "the Music check mark";
}

TEST(JigConfig, LoadsASectionIntoTheObjectAndTheMenus) {
  HeadlessHost saver;
  saver.Ctl().SetChecked("Music", false);
  TJigConfig saved(saver);
  saved.ShowShadows = false;
  saved.AllowRotation = true;
  saved.AllowCheats = false;
  saved.SoundOn = false;
  saved.GhostPicture = true;
  saved.OutlineStyle = osPaper;
  saved.SnapDivisor = 10;
  saved.BoardWidth = 777;
  saved.BoardHeight = 555;
  std::vector<uint8_t> file;
  saved.SaveToFile(file);

  HeadlessHost host;
  TJigConfig config(host);
  config.GhostIntensity = 2;
  ASSERT_TRUE(config.LoadFromFile(file));
  EXPECT_EQ(Fields(config), (std::vector<int>{0, 1, 0, 0, 1, osPaper, 10, 777, 555, 2}));
  const Controls& c = host.Ctl();
  EXPECT_EQ(c.Get("Outlines").Tag, osPaper);
  for (int i = osNone; i <= osWood; ++i)
    EXPECT_EQ(c.Checked(OutlineItems[i]), i == osPaper) << OutlineItems[i];
  EXPECT_FALSE(c.Checked("Shadows"));
  EXPECT_TRUE(c.Checked("Rotation"));
  EXPECT_FALSE(c.Checked("AllowCheating"));
  EXPECT_FALSE(c.Checked("Sound"));
  EXPECT_FALSE(c.Checked("Music"));
  EXPECT_TRUE(c.Checked("Ghostpicture"));
  EXPECT_FALSE(c.Get("SpeedSound").Down);
  EXPECT_FALSE(c.Get("SpeedMusic").Down);
  EXPECT_EQ(c.Get("PaintBox1").Width, 777);
  EXPECT_EQ(c.Get("PaintBox1").Height, 555);
}

TEST(JigConfig, ADamagedSectionChangesNoFieldAndTheMenusStay) {
  HeadlessHost saver;
  TJigConfig saved(saver);
  saved.SnapDivisor = 10;
  saved.OutlineStyle = osNone;
  std::vector<uint8_t> good;
  saved.SaveToFile(good);

  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const struct {
    std::string Name;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"end mark 5", with(22, 5)},
      {"end mark in the wrong byte", with(23, 4)},
      {"outline style 4", with(5, 4)},
      {"negative outline style", with(8, 0x80)},
      {"negative board width", with(17, 0xFF)},
      {"board height beyond 16 bits", with(20, 0x80)},
  };
  for (const auto& c : cases) {
    HeadlessHost host;
    TJigConfig config(host);
    config.SnapDivisor = 3;
    config.GhostIntensity = 1;
    const Controls menus = host.Ctl();
    EXPECT_FALSE(config.LoadFromFile(c.Bytes)) << c.Name;
    // As the menus say, and nothing half-read: SnapDivisor keeps its value.
    TJigConfig fromMenus(host);
    fromMenus.SnapDivisor = 3;
    fromMenus.GhostIntensity = 1;
    EXPECT_EQ(Fields(config), Fields(fromMenus)) << c.Name;
    EXPECT_EQ(host.Ctl().Get("Outlines").Tag, menus.Get("Outlines").Tag) << c.Name;
    EXPECT_EQ(host.Ctl().Get("PaintBox1"), menus.Get("PaintBox1")) << c.Name;
  }
}

class OptionSetters : public GameTest {};

TEST_F(OptionSetters, ConstructionFollowsTheRotationAndSoundOptions) {
  for (bool on : {false, true}) {
    Host.Ctl().SetChecked("Rotation", on);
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
  j.SetCheating(true, false);
  EXPECT_FALSE(j.Config().AllowCheats) << "not remembered";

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

  j.RotatePieces({&j.Piece(3), &j.Piece(7)}, 1, false);
  Host.Answers = {Answer::No};
  EXPECT_TRUE(j.SetRotation(false, RotationOffQuestion)) << "No keeps rotation on";
  EXPECT_EQ(Host.Messages, std::vector<std::string>{RotationOffQuestion});
  EXPECT_TRUE(j.Config().AllowRotation);
  EXPECT_EQ(j.Piece(3).Rotation, 1);
  EXPECT_EQ(JigInfo.CheatCount, 0);

  Host.Answers = {Answer::Yes};
  EXPECT_FALSE(j.SetRotation(false, RotationOffQuestion));
  EXPECT_EQ(Host.Messages.size(), 2u) << "asked once however many pieces are turned";
  EXPECT_EQ(j.Piece(3).Rotation, 0);
  EXPECT_EQ(j.Piece(7).Rotation, 0);
  EXPECT_EQ(JigInfo.CheatCount, 1) << "turning all pieces upright counts as one cheat";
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
    if (p != &anchor) SnapTo(*p, anchor);
  }
  TBoxes::SortByGroup(j.Board().Pieces());
  j.UpdateRelativePositions(j.Board());
  j.RotatePieces({&j.Piece(6)}, 3, false);
  const gfx::Point anchorPlace{anchor.Left, anchor.Top};
  Host.ResetProgress();
  Host.StatusTexts.clear();

  j.CheatAllRightWayUp();
  EXPECT_EQ(JigInfo.CheatCount, 1);
  for (TFormPiece* p : j.AllPieces())
    EXPECT_EQ(p->Rotation, 0) << "piece " << p->Index;
  const CutRecord now = CutRecord::Of(j);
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
