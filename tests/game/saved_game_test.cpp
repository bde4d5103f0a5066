#include "game/saved_game.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/error.h"
#include "util/jiginfo.h"

namespace {

// A game of columns x rows pieces whose every field differs from its
// neighbours', in a state a game keeps: pieces 3 and 4, where there are
// five pieces or more, are joined in one group, turned alike, and counted
// solved; every other piece lies alone.
TSavedGame SmallGame(uint16_t columns, uint16_t rows) {
  TSavedGame g;
  TJigInfo& i = g.Info;
  i.FormatVersion = 5;
  i.Version = "v4.04";
  i.Title = "Coffee";
  i.CutStyle = 1;
  i.RequestedPieces = static_cast<int16_t>(columns * rows);
  i.PieceCount = static_cast<uint16_t>(columns * rows);
  i.Columns = columns;
  i.Rows = rows;
  i.Oddness = 1;
  i.Seed = 12345;
  i.PictureWidth = i.ScaledWidth = 640;
  i.PictureHeight = i.ScaledHeight = 480;
  i.Scale = 100;
  i.Seconds = 3725;
  g.HasState = true;
  g.State = {0, 0, 1, 1, false, false, false, 600, 0x00C0C0C0, 7};
  for (int k = 0; k < i.PieceCount; ++k) {
    TSavedPiece p;
    p.HomeX = static_cast<int16_t>(k % columns * 58 - 3);
    p.HomeY = static_cast<int16_t>(k / columns * 53 - 2);
    p.Width = static_cast<uint16_t>(60 + k % 5);
    p.Height = static_cast<uint16_t>(56 + k % 3);
    p.ColorKey = 0x00102030u + static_cast<uint32_t>(k);
    p.RelX = 0.5 + k;
    p.RelY = -0.75 * k;
    p.Group = k;
    p.RandomKey = static_cast<uint16_t>(65535 - k);
    p.Rotation = static_cast<uint8_t>(k % 4);
    p.Placed = k % 5 == 1;
    g.Pieces.push_back(p);
  }
  if (g.Pieces.size() >= 5) {
    for (size_t k : {3, 4}) {
      g.Pieces[k].Group = 3;
      g.Pieces[k].Rotation = 3;
      g.Pieces[k].Joined = true;
    }
    i.SolvedCount = 2;
  }
  i.NextGroupId = i.PieceCount;
  // The options section as the player writes it: a 640 x 480 board, end mark 4.
  g.Options = {1, 0, 1, 1, 1, 2, 0, 0, 0, 0, 4, 0, 0, 0, 0x80, 2, 0, 0, 0xE0, 1, 0, 0, 4, 0, 0, 0};
  return g;
}

std::vector<uint8_t> TrayRecord(uint16_t number, int16_t left, int16_t top,
                                const std::string& description) {
  std::vector<uint8_t> r(SavedTrayRecordSize);
  record::PutU16(r, 0, number);
  record::PutI16(r, 2, left);
  record::PutI16(r, 4, top);
  record::PutU16(r, 6, 200);
  record::PutU16(r, 8, 150);
  record::PutI32(r, 10, number + 1);
  record::PutU32(r, 14, 0x00C080FF);
  record::PutBool(r, 18, number % 2 == 0);
  record::PutShortString(r, 19, 128, description);
  return r;
}

// Six pieces, two trays after the board (numbers 2 and 5) holding pieces 1, 3 and 4.
TSavedGame GameWithTrays() {
  TSavedGame g = SmallGame(3, 2);
  g.State.TrayCount = 3;
  for (const auto& r : {TrayRecord(2, -20, 30, "Edges"), TrayRecord(5, 300, 32000, "Sky")})
    g.TrayRecords.insert(g.TrayRecords.end(), r.begin(), r.end());
  g.Pieces[1].Tray = 2;
  g.Pieces[3].Tray = 5;
  g.Pieces[4].Tray = 5;
  return g;
}

std::string ParseReason(const std::vector<uint8_t>& file) {
  try {
    ParseSavedGame(file);
  } catch (const ZoduError& e) {
    return e.what();
  }
  return "";
}

// Where the records of piece k lie in a file with a board state.
size_t SectionA(size_t k) {
  return JigInfoSize + JigStateSize + k * PieceRecordASize;
}
size_t SectionB(size_t count, size_t k) {
  return JigInfoSize + JigStateSize + count * PieceRecordASize + k * PieceRecordBSize;
}
size_t SectionC(size_t count, size_t k) {
  return JigInfoSize + JigStateSize + count * (PieceRecordASize + PieceRecordBSize) +
         k * PieceRecordCSize;
}
size_t TraysAt(size_t count) {
  return SectionC(count, count);
}

TEST(SavedGame, TheSampleGameWithOnlyTheBoardIs8074Bytes) {
  TSavedGame g = SmallGame(11, 9);
  g.Pieces[12].Rotation = 1;
  g.Pieces[12].Width = 40;
  g.Pieces[12].Height = 60;
  const std::vector<uint8_t> file = EncodeSavedGame(g);
  ASSERT_EQ(file.size(), 8074u);
  EXPECT_EQ(file[4465], 1);
  EXPECT_EQ(file[4466], 0);
  const std::vector<uint8_t> first(file.begin() + SectionB(99, 0),
                                   file.begin() + SectionB(99, 0) + 22);
  EXPECT_EQ(first, (std::vector<uint8_t>{0x80, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0,
                                         0,    0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}))
      << "RelX 0.5, RelY 0, group 0, random key 65535, upright, no flags";
  const size_t a12 = SectionA(12), b12 = SectionB(99, 12);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + a12, file.begin() + a12 + 12),
            (std::vector<uint8_t>{0x37, 0, 0x33, 0, 40, 0, 60, 0, 0x3C, 0x20, 0x10, 0}))
      << "HomeX 55, HomeY 51, Width 40, Height 60, ColorKey";
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + b12 + 12, file.begin() + b12 + 22),
            (std::vector<uint8_t>{12, 0, 0, 0, 0xF3, 0xFF, 1, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 26, file.end()), g.Options);

  const TSavedGame back = ParseSavedGame(file);
  EXPECT_EQ(back, g);
  // A turned piece comes back as stored: the engine swaps its sides.
  EXPECT_EQ(back.Pieces[12].Width, 40);
  EXPECT_EQ(back.Pieces[12].Height, 60);
  EXPECT_NO_THROW(CheckSavedGameFits(back, {99, 11, 9, 640, 480}));
}

TEST(SavedGame, ThreeTraysReadAndWriteBackByteForByte) {
  TSavedGame g = GameWithTrays();
  g.State.TrayCount = 4;
  const std::vector<uint8_t> third = TrayRecord(9, 10, 10, std::string(128, 'x'));
  g.TrayRecords.insert(g.TrayRecords.end(), third.begin(), third.end());
  g.Pieces[5].Tray = 9;
  g.Pieces[2].Surrounded = true;
  const std::vector<uint8_t> file = EncodeSavedGame(g);
  ASSERT_EQ(file.size(), 4510u + 36 * 6 + 148 * 3);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + TraysAt(6), file.end() - 26), g.TrayRecords);
  const TSavedGame back = ParseSavedGame(file);
  EXPECT_EQ(back, g);
  EXPECT_EQ(EncodeSavedGame(back), file);
}

TEST(SavedGame, AnOldBlockHasNoBoardStateAndIsWrittenBackAsFormatThree) {
  TSavedGame g = SmallGame(3, 2);
  g.Info.FormatVersion = 2;
  std::vector<uint8_t> file = EncodeSavedGame(g);
  // The old layout: the description followed directly by section A.
  file.erase(file.begin() + JigInfoSize, file.begin() + JigInfoSize + JigStateSize);
  record::PutI16(file, 0, 2);
  ASSERT_EQ(file.size(), JigInfoSize + 36 * 6 + 26);

  const TSavedGame old = ParseSavedGame(file);
  EXPECT_FALSE(old.HasState);
  EXPECT_EQ(old.Info.FormatVersion, 2);
  EXPECT_EQ(old.Pieces, g.Pieces);
  EXPECT_EQ(old.Options, g.Options);
  EXPECT_TRUE(old.TrayRecords.empty());

  const std::vector<uint8_t> again = EncodeSavedGame(old);
  EXPECT_EQ(again.size(), file.size() + JigStateSize);
  const TSavedGame back = ParseSavedGame(again);
  EXPECT_TRUE(back.HasState);
  EXPECT_EQ(back.Info.FormatVersion, 3);
  EXPECT_EQ(back.State, TJigState{});
  EXPECT_EQ(back.Pieces, g.Pieces);
}

TEST(SavedGame, ANegativeFormatWritesNoHeights) {
  TSavedGame g = SmallGame(3, 2);
  g.Info.FormatVersion = -1;
  const TSavedGame back = ParseSavedGame(EncodeSavedGame(g));
  EXPECT_EQ(back.Info.FormatVersion, 3);
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(back.Pieces[k].Height, 0) << k;
    EXPECT_EQ(back.Pieces[k].Width, g.Pieces[k].Width) << k;
  }
}

TEST(SavedGame, TheTrayCountSaysHowManyRecordsFollow) {
  // 0 and 1 both mean the board alone; the options follow the pieces at once.
  for (uint16_t count : {0, 1}) {
    TSavedGame g = SmallGame(3, 2);
    g.State.TrayCount = count;
    const std::vector<uint8_t> file = EncodeSavedGame(g);
    EXPECT_EQ(file.size(), 4510u + 36 * 6) << count;
    EXPECT_EQ(ParseSavedGame(file), g) << count;
  }
  const TSavedGame trays = GameWithTrays();
  const TSavedGame back = ParseSavedGame(EncodeSavedGame(trays));
  EXPECT_EQ(back.TrayRecords.size(), 2 * SavedTrayRecordSize);
  EXPECT_EQ(back, trays);
}

TEST(SavedGame, AShortOrMissingOptionsSectionIsLeftToItsReader) {
  TSavedGame g = GameWithTrays();
  std::vector<uint8_t> file = EncodeSavedGame(g);
  file.resize(file.size() - 5);
  EXPECT_EQ(ParseSavedGame(file).Options,
            std::vector<uint8_t>(g.Options.begin(), g.Options.end() - 5));
  file.resize(TraysAt(6) + 2 * SavedTrayRecordSize);
  EXPECT_TRUE(ParseSavedGame(file).Options.empty());
  // Whatever follows a whole section is not part of the game.
  file = EncodeSavedGame(g);
  file.insert(file.end(), {1, 2, 3});
  EXPECT_EQ(ParseSavedGame(file), g);
}

TEST(SavedGame, HostileFilesGiveTheirReason) {
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  const size_t n = 6;
  auto cut = [](size_t size) { return Edit([size](std::vector<uint8_t>& f) { f.resize(size); }); };
  auto rotation = [&](size_t k, uint8_t r) {
    return Edit([=](std::vector<uint8_t>& f) { f[SectionB(n, k) + 18] = r; });
  };
  auto group = [&](size_t k, int32_t value) {
    return Edit([=](std::vector<uint8_t>& f) { record::PutI32(f, SectionB(n, k) + 12, value); });
  };
  auto next = [](int32_t value) {
    return Edit([=](std::vector<uint8_t>& f) { record::PutI32(f, 4292, value); });
  };
  auto relX = [&](size_t k, double value) {
    return Edit([=](std::vector<uint8_t>& f) { record::PutReal48(f, SectionB(n, k), value); });
  };
  auto relY = [&](size_t k, double value) {
    return Edit([=](std::vector<uint8_t>& f) { record::PutReal48(f, SectionB(n, k) + 6, value); });
  };
  auto trayNumber = [&](size_t t, uint16_t value) {
    return Edit([=](std::vector<uint8_t>& f) {
      record::PutU16(f, TraysAt(n) + t * SavedTrayRecordSize, value);
    });
  };
  auto pieceTray = [&](size_t k, uint16_t value) {
    return Edit([=](std::vector<uint8_t>& f) { record::PutU16(f, SectionC(n, k), value); });
  };
  auto trayCount = [](uint16_t value) {
    return Edit([=](std::vector<uint8_t>& f) { record::PutU16(f, JigInfoSize + 8, value); });
  };
  struct Case {
    const char* What;
    Edit Change;
    std::string Reason;
  };
  const Case cases[] = {
      {"empty", cut(0), "the file is too short for its description"},
      {"in the description", cut(JigInfoSize - 1), "the file is too short for its description"},
      {"in the board state", cut(JigInfoSize + 26), "the file is too short for its board state"},
      {"in section A", cut(SectionA(5)), "the file is too short for its 6 pieces"},
      {"in section B", cut(SectionB(n, 5) + 21), "the file is too short for its 6 pieces"},
      {"in section C", cut(SectionC(n, 5) + 1), "the file is too short for its 6 pieces"},
      {"in the trays", cut(TraysAt(n) + 200),
       "the file is too short for its 2 trays after the board"},
      {"more trays than the file holds", trayCount(4),
       "the file is too short for its 3 trays after the board"},
      {"rotation 4", rotation(2, 4), "piece 2 has rotation 4"},
      {"rotation 255", rotation(5, 255), "piece 5 has rotation 255"},
      {"group -1", group(1, -1), "piece 1 has group -1, outside 0 to 5"},
      {"group NextGroupId", group(4, 6), "piece 4 has group 6, outside 0 to 5"},
      {"group above NextGroupId", group(4, 7), "piece 4 has group 7, outside 0 to 5"},
      {"NextGroupId negative", next(-1), "the next group number -1 is outside 0 to 1073741824"},
      {"NextGroupId too large", next((1 << 30) + 1),
       "the next group number 1073741825 is outside 0 to 1073741824"},
      {"RelX 1e9", relX(3, 1e9), "piece 3 has a relative place outside -1000000 to 1000000"},
      {"RelY -1e9", relY(0, -1e9), "piece 0 has a relative place outside -1000000 to 1000000"},
      // The format has no infinity: an infinite place is written as the largest value.
      {"RelX infinite", relX(2, INFINITY),
       "piece 2 has a relative place outside -1000000 to 1000000"},
      {"tray number 0", trayNumber(1, 0), "a tray has the number 0, which is the board's"},
      {"tray numbers repeated", trayNumber(1, 2), "the tray number 2 is repeated"},
      {"a piece in a missing tray", pieceTray(4, 7),
       "piece 4 lies in tray 7, which the file does not hold"},
      {"pieces in trays but only the board counted", trayCount(1),
       "piece 1 lies in tray 2, which the file does not hold"},
      {"pieces in trays and no tray counted", trayCount(0),
       "piece 1 lies in tray 2, which the file does not hold"},
  };
  const std::vector<uint8_t> sound = EncodeSavedGame(GameWithTrays());
  ASSERT_EQ(ParseReason(sound), "");
  for (const Case& c : cases) {
    std::vector<uint8_t> file = sound;
    c.Change(file);
    EXPECT_EQ(ParseReason(file), c.Reason) << c.What;
  }
}

TEST(SavedGame, OnlyTheKnownLayoutsAreRead) {
  // Versions 1 and 2 and every negative one are followed by the pieces at
  // once; 3 to 5 by the board state. A newer version's layout is unknown.
  struct Case {
    int16_t Version;
    bool State;
    std::string Reason;
  };
  const Case cases[] = {
      {-32768, false, ""},
      {-1, false, ""},
      {0, false, "the format version 0 is not one this player reads"},
      {1, false, ""},
      {2, false, ""},
      {3, true, ""},
      {4, true, ""},
      {5, true, ""},
      {6, true, "the format version 6 is not one this player reads"},
      {32767, true, "the format version 32767 is not one this player reads"},
  };
  const TSavedGame g = SmallGame(3, 2);
  for (const Case& c : cases) {
    std::vector<uint8_t> file = EncodeSavedGame(g);
    if (!c.State) file.erase(file.begin() + JigInfoSize, file.begin() + JigInfoSize + JigStateSize);
    record::PutI16(file, 0, c.Version);
    EXPECT_EQ(ParseReason(file), c.Reason) << c.Version;
    if (!c.Reason.empty()) continue;
    const TSavedGame back = ParseSavedGame(file);
    EXPECT_EQ(back.HasState, c.State) << c.Version;
    EXPECT_EQ(back.Pieces, g.Pieces) << c.Version;
    EXPECT_EQ(back.Options, g.Options) << c.Version;
  }
}

TEST(SavedGame, AtMost255TraysAreCountedTheBoardIncluded) {
  TSavedGame g = SmallGame(3, 2);
  g.State.TrayCount = 255;
  for (uint16_t number = 1; number < 255; ++number) {
    const std::vector<uint8_t> r = TrayRecord(number, 0, 0, "");
    g.TrayRecords.insert(g.TrayRecords.end(), r.begin(), r.end());
  }
  std::vector<uint8_t> file = EncodeSavedGame(g);
  EXPECT_EQ(ParseSavedGame(file).TrayRecords.size(), 254 * SavedTrayRecordSize);
  // The count is refused before its records are looked for.
  for (uint16_t count : {256, 65534, 65535}) {
    record::PutU16(file, JigInfoSize + 8, count);
    EXPECT_EQ(ParseReason(file),
              "the board state counts " + std::to_string(count) + " trays, more than 255");
  }
}

TEST(SavedGame, TheEdgesOfTheCheckedRangesAreAccepted) {
  TSavedGame g = GameWithTrays();
  g.Pieces[0].Group = g.Info.NextGroupId - 1;
  g.Pieces[1].RelX = -1'000'000;
  g.Pieces[2].RelY = 1'000'000;
  g.Pieces[3].Rotation = 3;
  EXPECT_EQ(ParseSavedGame(EncodeSavedGame(g)), g);
  g.Info.NextGroupId = 1 << 30;
  EXPECT_EQ(ParseSavedGame(EncodeSavedGame(g)), g);
  // A place that is not a number has no 6-byte form: it is written as 0.
  g.Pieces[4].RelX = NAN;
  EXPECT_EQ(ParseSavedGame(EncodeSavedGame(g)).Pieces[4].RelX, 0.0);
}

std::string FitsReason(const TSavedGame& g, const TPuzzleFacts& facts) {
  try {
    CheckSavedGameFits(g, facts);
  } catch (const ZoduError& e) {
    return e.what();
  }
  return "";
}

TEST(SavedGame, AGameOfAnotherPuzzleOrWithSettingsOutOfRangeDoesNotFit) {
  using Edit = std::function<void(TSavedGame&)>;
  auto board = [](int32_t width, int32_t height, int32_t mark) {
    return Edit([=](TSavedGame& g) {
      record::PutI32(g.Options, 14, width);
      record::PutI32(g.Options, 18, height);
      record::PutI32(g.Options, 22, mark);
    });
  };
  struct Case {
    const char* What;
    Edit Change;
    std::string Reason;
  };
  const Case cases[] = {
      {"as built", [](TSavedGame&) {}, ""},
      {"piece count", [](TSavedGame& g) { g.Info.PieceCount = 120; },
       "it was saved from a puzzle of 120 pieces, not 99"},
      {"one piece", [](TSavedGame& g) { g.Info.PieceCount = 1; },
       "it was saved from a puzzle of 1 piece, not 99"},
      {"grid", [](TSavedGame& g) { std::swap(g.Info.Columns, g.Info.Rows); },
       "it was saved from a puzzle of 9 x 11 pieces, not 11 x 9"},
      {"picture", [](TSavedGame& g) { g.Info.PictureHeight = 427; },
       "it was saved from a picture of 640 x 427 pixels, not 640 x 480"},
      {"style 0", [](TSavedGame& g) { g.Info.CutStyle = 0; }, "the cut style 0 is outside 1 to 6"},
      {"style 7", [](TSavedGame& g) { g.Info.CutStyle = 7; }, "the cut style 7 is outside 1 to 6"},
      {"style 6", [](TSavedGame& g) { g.Info.CutStyle = 6; }, ""},
      {"oddness 11", [](TSavedGame& g) { g.Info.Oddness = 11; },
       "the oddness 11 is outside 0 to 10"},
      {"oddness 0", [](TSavedGame& g) { g.Info.Oddness = 0; }, ""},
      {"scale 9", [](TSavedGame& g) { g.Info.Scale = 9; }, "the scale 9 is outside 10 to 300"},
      {"scale 301", [](TSavedGame& g) { g.Info.Scale = 301; },
       "the scale 301 is outside 10 to 300"},
      {"scale -100", [](TSavedGame& g) { g.Info.Scale = -100; },
       "the scale -100 is outside 10 to 300"},
      {"scale 300", [](TSavedGame& g) { g.Info.Scale = 300; }, ""},
      {"board 0 x 0", board(0, 0, 4), "the board of 0 x 0 pixels is outside 1 x 1 to 7680 x 4320"},
      {"board 40000 x 10", board(40000, 10, 4),
       "the board of 40000 x 10 pixels is outside 1 x 1 to 7680 x 4320"},
      {"board 10 x -1", board(10, -1, 4),
       "the board of 10 x -1 pixels is outside 1 x 1 to 7680 x 4320"},
      {"board 8192 x 8192", board(8192, 8192, 4),
       "the board of 8192 x 8192 pixels is outside 1 x 1 to 7680 x 4320"},
      {"board 7681 x 10", board(7681, 10, 4),
       "the board of 7681 x 10 pixels is outside 1 x 1 to 7680 x 4320"},
      {"board 10 x 4321", board(10, 4321, 4),
       "the board of 10 x 4321 pixels is outside 1 x 1 to 7680 x 4320"},
      {"board 7680 x 4320", board(7680, 4320, 4), ""},
      {"board 1 x 1", board(1, 1, 4), ""},
      {"another end mark", board(40000, 10, 5), ""},
      {"a short section", [](TSavedGame& g) { g.Options.resize(25); }, ""},
      {"no section", [](TSavedGame& g) { g.Options.clear(); }, ""},
  };
  for (const Case& c : cases) {
    TSavedGame g = SmallGame(11, 9);
    c.Change(g);
    EXPECT_EQ(FitsReason(g, {99, 11, 9, 640, 480}), c.Reason) << c.What;
  }
}

TEST(SavedGame, ThePictureMustStayCuttableAtItsScale) {
  struct Case {
    uint16_t Width, Height;
    int16_t Scale;
    std::string Reason;
  };
  const Case cases[] = {
      {5312, 2988, 300, ""},
      {5600, 2988, 300,
       "at the scale 300 the picture would be 16800 x 8964 pixels, larger than a cut can take"},
      {2988, 5600, 300,
       "at the scale 300 the picture would be 8964 x 16800 pixels, larger than a cut can take"},
      {16384, 16384, 100, ""},
      {9, 40, 10, "at the scale 10 the picture would be 0 x 4 pixels, too small to cut"},
      {10, 10, 10, ""},
  };
  for (const Case& c : cases) {
    TSavedGame g = SmallGame(2, 2);
    g.Info.PictureWidth = c.Width;
    g.Info.PictureHeight = c.Height;
    g.Info.Scale = c.Scale;
    EXPECT_EQ(FitsReason(g, {4, 2, 2, c.Width, c.Height}), c.Reason)
        << c.Width << " x " << c.Height << " at " << c.Scale;
  }
}

// GameWithTrays with its trays where a board can hold them, in a state a
// game keeps: it must fit its puzzle of 3 x 2 pieces as it is.
TSavedGame ResumableGame() {
  TSavedGame g = GameWithTrays();
  record::PutI16(g.TrayRecords, SavedTrayRecordSize + 4, 200);
  return g;
}
const TPuzzleFacts ResumablePuzzle = {6, 3, 2, 640, 480};

// Sets a 16-bit or 32-bit field of tray record t.
void SetTrayU16(TSavedGame& g, size_t t, size_t at, uint16_t value) {
  record::PutU16(g.TrayRecords, t * SavedTrayRecordSize + at, value);
}
void SetTrayI32(TSavedGame& g, size_t t, size_t at, int32_t value) {
  record::PutI32(g.TrayRecords, t * SavedTrayRecordSize + at, value);
}

// Every piece in one group on the board, joined, turned alike and surrounded,
// as auto-solve leaves a puzzle of 3 x 2 and the next tick marks it solved.
void SolveAll(TSavedGame& g) {
  for (TSavedPiece& p : g.Pieces) {
    p.Group = 5;
    p.Joined = p.Surrounded = true;
    p.Rotation = 1;
    p.Tray = 0;
  }
  g.Info.SolvedCount = 6;
  g.Info.Solved = true;
}

TEST(SavedGame, APlayStateNoGameKeepsDoesNotFit) {
  using Edit = std::function<void(TSavedGame&)>;
  struct Case {
    const char* What;
    Edit Change;
    std::string Reason;
  };
  const Case cases[] = {
      {"as saved", [](TSavedGame&) {}, ""},
      // The clock and the counters.
      {"the clock at its limit", [](TSavedGame& g) { g.Info.Seconds = INT32_MAX; }, ""},
      {"a negative time", [](TSavedGame& g) { g.Info.Seconds = -1; },
       "the playing time of -1 seconds is outside 0 to 2147483647"},
      {"the most negative time", [](TSavedGame& g) { g.Info.Seconds = INT32_MIN; },
       "the playing time of -2147483648 seconds is outside 0 to 2147483647"},
      {"a negative time limit", [](TSavedGame& g) { g.State.TimeLimit = -600; },
       "the time limit of -600 seconds is outside 0 to 2147483647"},
      {"more solved than pieces", [](TSavedGame& g) { g.Info.SolvedCount = 65535; },
       "the solved count 65535 is outside 0 to 6"},
      {"fewer solved than joined", [](TSavedGame& g) { g.Info.SolvedCount = 1; },
       "the solved count 1 differs from the 2 joined pieces"},
      {"more solved than joined", [](TSavedGame& g) { g.Info.SolvedCount = 6; },
       "the solved count 6 differs from the 2 joined pieces"},
      // Groups, joins and turns.
      {"two loose pieces in one group", [](TSavedGame& g) { g.Pieces[0].Group = 2; },
       "piece 0 is not joined, yet its group 2 holds 2 pieces"},
      {"a loose piece in a joined group",
       [](TSavedGame& g) {
         g.Pieces[5].Group = 3;
         g.Pieces[5].Tray = 5;
         g.Pieces[5].Rotation = 3;
       },
       "piece 5 is not joined, yet its group 3 holds 3 pieces"},
      {"a joined piece alone",
       [](TSavedGame& g) {
         g.Pieces[0].Joined = true;
         g.Info.SolvedCount = 3;
       },
       "piece 0 is joined but alone in its group"},
      {"a group split between trays", [](TSavedGame& g) { g.Pieces[4].Tray = 2; },
       "piece 4 lies in another tray than piece 3 of its group"},
      {"a group turned two ways", [](TSavedGame& g) { g.Pieces[4].Rotation = 1; },
       "piece 4 is turned otherwise than piece 3 of its group"},
      {"surrounded beside other groups", [](TSavedGame& g) { g.Pieces[0].Surrounded = true; },
       "piece 0 is marked surrounded, yet its neighbour 1 lies in another group"},
      {"solved with nothing joined",
       [](TSavedGame& g) {
         g.Pieces[4].Group = 4;
         g.Pieces[3].Joined = g.Pieces[4].Joined = false;
         g.Info.SolvedCount = 0;
         g.Info.Solved = true;
       },
       "it is marked solved with no piece joined"},
      {"solved, one turned group", SolveAll, ""},
      // After the congratulations a piece may still be unlocked from the group.
      {"solved, then a piece unlocked",
       [](TSavedGame& g) {
         SolveAll(g);
         g.Pieces[5].Group = 0;
         g.Pieces[5].Joined = false;
         for (size_t k : {2, 4, 5})
           g.Pieces[k].Surrounded = false;
         g.Info.SolvedCount = 5;
       },
       ""},
      {"solved, marked surrounded beside the unlocked piece",
       [](TSavedGame& g) {
         SolveAll(g);
         g.Pieces[5].Group = 0;
         g.Pieces[5].Joined = g.Pieces[5].Surrounded = false;
         g.Info.SolvedCount = 5;
       },
       "piece 2 is marked surrounded, yet its neighbour 5 lies in another group"},
      // Trays: where and how large they are, and their stacking.
      {"trays at the ends of their ranges",
       [](TSavedGame& g) {
         record::PutI16(g.TrayRecords, 2, -7680);
         record::PutI16(g.TrayRecords, 4, -4320);
         record::PutI16(g.TrayRecords, SavedTrayRecordSize + 2, 7680);
         record::PutI16(g.TrayRecords, SavedTrayRecordSize + 4, 4320);
         SetTrayU16(g, 0, 6, 100);
         SetTrayU16(g, 0, 8, 75);
         SetTrayU16(g, 1, 6, 7680);
         SetTrayU16(g, 1, 8, 4320);
         SetTrayI32(g, 1, 10, 1 << 30);
         g.State.TrayStackCounter = 1 << 30;
       },
       ""},
      {"a tray far off the board's left",
       [](TSavedGame& g) { record::PutI16(g.TrayRecords, 2, -32768); },
       "tray 2 has its left side at -32768, outside -7680 to 7680"},
      {"a tray far below the board",
       [](TSavedGame& g) { record::PutI16(g.TrayRecords, SavedTrayRecordSize + 4, 32000); },
       "tray 5 has its top at 32000, outside -4320 to 4320"},
      {"a tray of 65535 x 65535",
       [](TSavedGame& g) {
         SetTrayU16(g, 1, 6, 65535);
         SetTrayU16(g, 1, 8, 65535);
       },
       "tray 5 is 65535 x 65535 pixels, outside 100 x 75 to 7680 x 4320"},
      {"a tray too narrow", [](TSavedGame& g) { SetTrayU16(g, 0, 6, 99); },
       "tray 2 is 99 x 150 pixels, outside 100 x 75 to 7680 x 4320"},
      {"a tray too low", [](TSavedGame& g) { SetTrayU16(g, 0, 8, 74); },
       "tray 2 is 200 x 74 pixels, outside 100 x 75 to 7680 x 4320"},
      {"a tray of no size",
       [](TSavedGame& g) {
         SetTrayU16(g, 0, 6, 0);
         SetTrayU16(g, 0, 8, 0);
       },
       "tray 2 is 0 x 0 pixels, outside 100 x 75 to 7680 x 4320"},
      {"a tray higher than the largest board", [](TSavedGame& g) { SetTrayU16(g, 1, 8, 4321); },
       "tray 5 is 200 x 4321 pixels, outside 100 x 75 to 7680 x 4320"},
      {"a negative stamp", [](TSavedGame& g) { SetTrayI32(g, 0, 10, -1); },
       "tray 2 has the stamp -1, outside 0 to 1073741824"},
      {"a stamp whose raise would overflow", [](TSavedGame& g) { SetTrayI32(g, 1, 10, INT32_MAX); },
       "tray 5 has the stamp 2147483647, outside 0 to 1073741824"},
      {"a stack counter whose raise would overflow",
       [](TSavedGame& g) { g.State.TrayStackCounter = INT32_MAX; },
       "the tray stack counter 2147483647 is outside 0 to 1073741824"},
      {"a negative stack counter", [](TSavedGame& g) { g.State.TrayStackCounter = -5; },
       "the tray stack counter -5 is outside 0 to 1073741824"},
      // Places: the first piece of a group is mapped back at once in its tray.
      {"the first of a group far outside the widest tray",
       [](TSavedGame& g) {
         SetTrayU16(g, 1, 6, 7680);
         g.Pieces[3].RelX = 1'000'000;
       },
       "piece 3 lies too far outside tray 5 to be placed"},
      {"the first of a group far above its tray",
       [](TSavedGame& g) {
         SetTrayU16(g, 1, 8, 4320);
         g.Pieces[3].RelY = -1'000'000;
       },
       "piece 3 lies too far outside tray 5 to be placed"},
      // The rest of the group is put beside it.
      {"the second of a group far outside the widest tray",
       [](TSavedGame& g) {
         SetTrayU16(g, 1, 6, 7680);
         g.Pieces[4].RelX = 1'000'000;
       },
       ""},
  };
  for (const Case& c : cases) {
    TSavedGame g = ResumableGame();
    c.Change(g);
    EXPECT_EQ(FitsReason(g, ResumablePuzzle), c.Reason) << c.What;
  }
}

TEST(SavedGame, APlaceOfATinyPictureMustMapOntoTheLargestBoard) {
  // A place in picture units is scaled up by the board over the picture: a
  // picture of a few pixels makes the largest board's coordinates of it huge.
  struct Case {
    uint16_t Width, Height;
    double RelX, RelY;
    std::string Reason;
  };
  const Case cases[] = {
      {8, 8, 1'000'000, 0, ""},
      {4, 8, 1'000'000, 0, "piece 0 lies too far outside the board to be placed"},
      {8, 5, 0, -1'000'000, ""},
      {8, 4, 0, -1'000'000, "piece 0 lies too far outside the board to be placed"},
      {640, 480, -1'000'000, 1'000'000, ""},
  };
  for (const Case& c : cases) {
    TSavedGame g = SmallGame(2, 2);
    g.Info.PictureWidth = g.Info.ScaledWidth = c.Width;
    g.Info.PictureHeight = g.Info.ScaledHeight = c.Height;
    g.Pieces[0].RelX = c.RelX;
    g.Pieces[0].RelY = c.RelY;
    EXPECT_EQ(FitsReason(g, {4, 2, 2, c.Width, c.Height}), c.Reason)
        << c.Width << " x " << c.Height << " at " << c.RelX << ", " << c.RelY;
  }
}

} // namespace
