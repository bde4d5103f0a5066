// Fuzzes the saved-game reader and the resume behind it: the input is a whole
// saved game of a small gift the fuzzer makes (12 pieces of a 64 x 48
// picture). Reading it and checking it against that puzzle either succeed or
// raise ZoduError; a file that reads is written again, and the writing must
// read back as the same game, changed only as the writer documents, and
// write the same bytes once more.
//
// Then the input, given the gift's identity, lies beside the gift and the
// player's start runs on a headless host as the main window runs it: read,
// check, apply, trays, the cut again, the first paint. A save the checker
// accepts must resume; any other must give its message and a new game. The
// game that results, saved as the close saves it, must pass the checker; so
// must the game after a few steps of auto-solve in virtual time, a paint and a
// tick. Every failure of those is a trap with the reason on stderr.
//
// ZODU_FUZZ_MAKE_SEEDS=FOLDER writes saves of games played on the fuzzer's
// gift into FOLDER (the seeds in fuzz/seeds/fuzz_saved_game) and ends.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/jigsaw.h"
#include "game/limits.h"
#include "game/saved_game.h"
#include "game/zodu_file.h"
#include "gfx/bitmap.h"
#include "gfx/jpeg.h"
#include "host/headless_host.h"
#include "pieces/config.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/random.h"

namespace {

namespace fs = std::filesystem;

// The gift's settings: a seeded cut, turned pieces allowed.
constexpr int GiftPieces = 12;
constexpr int PictureWidth = 64, PictureHeight = 48;
constexpr int32_t GiftSeed = 1956;
constexpr double GiftCreated = 45000.25;
const char* const GiftTitle = "Fuzz";

// The window the start finds, and the screen a resumed board is kept within,
// as the shell keeps it, so that one input stays fast; the checker's own tests
// take the largest board a save may ask for.
constexpr int StartWidth = 240, StartHeight = 180;
constexpr int ScreenWidth = 640, ScreenHeight = 480;
// Auto-solve serves messages once a pass: it stops after this many.
constexpr int SolveSteps = 24;

// Offsets of the description's fields that tell one gift's saves from another's.
constexpr size_t CreatedAt = 38, TitleAt = 46, SeedAt = 4288, PictureAt = 4296;
constexpr size_t OptionsBoardAt = 14, OptionsMarkAt = 22;

fs::path WorkDir;
fs::path GiftPath;
fs::path SavePath;
TPuzzleFacts Puzzle;
VirtualClock FuzzClock;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_saved_game: %s\n", what.c_str());
  std::fflush(stderr);
  __builtin_trap();
}

void RemoveWorkDir() {
  std::error_code ignored;
  fs::remove_all(WorkDir, ignored);
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) std::abort();
    done += static_cast<size_t>(put);
  }
  ::close(fd);
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A player stand-in, a picture of soft bands and the trailer.
std::vector<uint8_t> MakeGift() {
  gfx::Bitmap picture(PictureWidth, PictureHeight);
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x)
      picture.Row(y)[x] = gfx::RGBPixel(static_cast<uint32_t>(x * 255 / PictureWidth),
                                        static_cast<uint32_t>(y * 255 / PictureHeight),
                                        static_cast<uint32_t>((x + y) * 4 % 256));
  const std::vector<uint8_t> jpeg = gfx::EncodeJpeg(picture, 90);
  std::vector<uint8_t> gift(1000, 0x90);
  TZoduTrailer t;
  t.Size = static_cast<uint16_t>(ZoduTrailerSize);
  t.Version = "v4.04";
  t.Created = GiftCreated;
  t.Title = GiftTitle;
  t.BackColor = 0x00C08040;
  t.PieceCount = GiftPieces;
  t.Oddness = 2;
  t.Seed = GiftSeed;
  t.StartFont = t.CloseFont = {0x80000008, -11, 0, 0, 0, "MS Sans Serif"};
  t.CutStyle = 1;
  t.OutlineStyle = 2;
  t.RotationOn = 1;
  t.PictureOffset = static_cast<uint32_t>(gift.size());
  t.PictureLength = static_cast<uint32_t>(jpeg.size());
  gift.insert(gift.end(), jpeg.begin(), jpeg.end());
  const std::vector<uint8_t> trailer = EncodeZoduTrailer(t);
  gift.insert(gift.end(), trailer.begin(), trailer.end());
  return gift;
}

// A host that stops auto-solve after a number of its passes, whatever state
// it works on.
class FuzzHost : public HeadlessHost {
public:
  void ProcessMessages() override {
    HeadlessHost::ProcessMessages();
    if (Game && ++Served >= SolveSteps) Game->StopSolving();
  }
  TJigsaw* Game = nullptr;
  int Served = 0;
};

void SetBoardSize(HeadlessHost& host, int width, int height) {
  host.Ctl().Change("PaintBox1", [&](ControlState& s) {
    s.Width = width;
    s.Height = height;
  });
  host.Screen().SetSize(width, height);
}

// What a new process has before its game object is made: the generator at
// its start, the window's board size, the window active.
struct NewProcess {
  explicit NewProcess(HeadlessHost& host) {
    ResetRandom();
    SetBoardSize(host, StartWidth, StartHeight);
    host.PlayWindowActive = true;
  }
};

// A new process's game object on the gift, the gift loaded.
struct Session {
  Session() { Game.LoadZodu(); }

  // The window takes the board size a resumed game asked for, within the
  // screen, and the board is built for what it got, as a resize builds it.
  void FollowBoardSize() {
    const ControlState& box = Host.Ctl().Get("PaintBox1");
    const int width = std::clamp(box.Width, 1, ScreenWidth);
    const int height = std::clamp(box.Height, 1, ScreenHeight);
    if (width == Host.Screen().Width() && height == Host.Screen().Height()) return;
    SetBoardSize(Host, width, height);
    Game.ResizeBoard(width, height, true);
    Host.Invalidate({0, 0, width, height});
  }

  // What the shell's paint event does for what was invalidated.
  void Paint() {
    const gfx::Rect area = Host.InvalidRect;
    Host.InvalidRect = {};
    if (!area.IsEmpty()) Game.PaintBoardArea(area);
  }

  // The close's save, which the next start must accept.
  std::vector<uint8_t> SaveAndCheck(const char* when) {
    Game.SaveGame();
    const std::vector<uint8_t> bytes = ReadFile(SavePath);
    try {
      CheckSavedGameFits(ParseSavedGame(bytes), Puzzle);
    } catch (const ZoduError& e) {
      Fail(std::string("the save ") + when + " is refused: " + e.what());
    }
    return bytes;
  }

  FuzzHost Host;
  NewProcess Fresh{Host};
  TJigsaw Game{Host, GiftPath.string()};
};

// The input as this gift's save: its identity fields are the gift's, and a
// board the checker takes but no screen here shows is the screen's size.
std::vector<uint8_t> AsThisGiftsSave(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < JigInfoSize) return bytes;
  record::PutDouble(bytes, CreatedAt, GiftCreated);
  record::PutShortString(bytes, TitleAt, 64, GiftTitle);
  record::PutI32(bytes, SeedAt, GiftSeed);
  record::PutU16(bytes, PictureAt, Puzzle.PictureWidth);
  record::PutU16(bytes, PictureAt + 2, Puzzle.PictureHeight);
  try {
    const TSavedGame game = ParseSavedGame(bytes);
    if (game.Options.size() != SavedOptionsSize) return bytes;
    const size_t at =
        JigInfoSize + (game.HasState ? JigStateSize : 0) +
        game.Pieces.size() * (PieceRecordASize + PieceRecordBSize + PieceRecordCSize) +
        game.TrayRecords.size();
    if (record::GetI32(bytes, at + OptionsMarkAt) != OptionsEndMark) return bytes;
    const int32_t width = record::GetI32(bytes, at + OptionsBoardAt);
    const int32_t height = record::GetI32(bytes, at + OptionsBoardAt + 4);
    if (width > ScreenWidth && width <= MaxBoardWidth)
      record::PutI32(bytes, at + OptionsBoardAt, ScreenWidth);
    if (height > ScreenHeight && height <= MaxBoardHeight)
      record::PutI32(bytes, at + OptionsBoardAt + 4, ScreenHeight);
  } catch (const ZoduError&) {
  }
  return bytes;
}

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
    if (!SameGame(back, AsWritten(game))) Fail("the game written does not read back the same");
    if (EncodeSavedGame(back) != once) Fail("the game read back writes other bytes");
  } catch (const ZoduError& e) {
    Fail(std::string("a game that was read does not read back: ") + e.what());
  }
}

// The reader alone, on the input as it is.
void ReadAndWriteBack(const uint8_t* data, size_t size) {
  TSavedGame game;
  try {
    game = ParseSavedGame({data, size});
  } catch (const ZoduError&) {
    return;
  }
  try {
    CheckSavedGameFits(game, Puzzle);
  } catch (const ZoduError&) {
  }
  // The round trip holds for every game that reads, of this puzzle or not.
  CheckRoundTrip(game);
}

bool Accepted(const std::vector<uint8_t>& bytes) {
  try {
    CheckSavedGameFits(ParseSavedGame(bytes), Puzzle);
    return true;
  } catch (const ZoduError&) {
    return false;
  }
}

// The player's start on the input, then play on what it gave.
void ResumeAndPlay(const std::vector<uint8_t>& save) {
  WriteFile(SavePath, save);
  const bool accepted = Accepted(save);
  Session s;
  const bool resumed = s.Game.StartJigsaw(true);
  if (accepted && !resumed)
    Fail("an accepted save did not resume: " +
         (s.Host.Messages.empty() ? std::string("no message") : s.Host.Messages.front()));
  if (!accepted && resumed) Fail("a refused save resumed");
  if (!accepted && s.Host.Messages.empty()) Fail("a refused save gave no message");
  s.FollowBoardSize();
  s.Paint();
  s.Game.TimerTick();
  s.SaveAndCheck("after the start");

  s.Host.Game = &s.Game;
  s.Game.AutoSolve();
  s.Host.Game = nullptr;
  s.Paint();
  s.Game.TimerTick();
  s.SaveAndCheck("after auto-solve");
}

// ---- Seeds ----

std::vector<uint8_t> WithoutBoardState(std::vector<uint8_t> bytes, int16_t version) {
  record::PutI16(bytes, 0, version);
  bytes.erase(bytes.begin() + JigInfoSize, bytes.begin() + JigInfoSize + JigStateSize);
  return bytes;
}

void MakeSeeds(const fs::path& folder) {
  fs::create_directories(folder);
  auto keep = [&](const char* name, const std::vector<uint8_t>& bytes) {
    WriteFile(folder / name, bytes);
  };
  {
    Session s;
    s.Game.StartJigsaw(false);
    const std::vector<uint8_t> fresh = s.SaveAndCheck("of a new game");
    keep("new_game", fresh);
    // A block written without the pieces' heights, in the oldest layout.
    std::vector<uint8_t> old = WithoutBoardState(fresh, -1);
    for (int k = 0; k < GiftPieces; ++k)
      record::PutU16(old, JigInfoSize + k * PieceRecordASize + 6, 0);
    keep("new_game_format_minus_1", old);
  }
  {
    // Turned pieces, a few groups, one piece unlocked again, time and cheats.
    Session s;
    s.Game.StartJigsaw(false);
    s.Host.Game = &s.Game;
    s.Host.Served = SolveSteps - 5;
    s.Game.AutoSolve();
    s.Host.Game = nullptr;
    for (int k = 0; k < s.Game.PieceTotal(); ++k)
      if (s.Game.Piece(k).Joined) {
        s.Game.UnlockFromGroup(s.Game.Piece(k));
        break;
      }
    s.Game.Info().Seconds = 125;
    const std::vector<uint8_t> played = s.SaveAndCheck("of a played game");
    keep("played", played);
    keep("played_format_2", WithoutBoardState(played, 2));

    // Two trays, one minimised, holding a joined group and a loose piece.
    std::vector<uint8_t> records(2 * SavedTrayRecordSize, 0);
    for (int t = 0; t < 2; ++t) {
      std::span<uint8_t> r(records.data() + t * SavedTrayRecordSize, SavedTrayRecordSize);
      record::PutU16(r, 0, static_cast<uint16_t>(3 + 4 * t));
      record::PutI16(r, 2, static_cast<int16_t>(20 + 120 * t));
      record::PutI16(r, 4, static_cast<int16_t>(30 + 10 * t));
      record::PutU16(r, 6, 180);
      record::PutU16(r, 8, 140);
      record::PutI32(r, 10, 1 + t);
      record::PutU32(r, 14, 0x00C080FF);
      record::PutBool(r, 18, t == 0);
      record::PutShortString(r, 19, 128, t == 0 ? "edges" : "sky");
    }
    int joined = -1, loose = -1;
    for (int k = 0; k < s.Game.PieceTotal(); ++k) {
      if (joined < 0 && s.Game.Piece(k).Joined) joined = k;
      if (loose < 0 && !s.Game.Piece(k).Joined) loose = k;
    }
    for (int k = 0; k < s.Game.PieceTotal(); ++k)
      if (joined >= 0 && s.Game.Piece(k).Group == s.Game.Piece(joined).Group)
        s.Game.Piece(k).Tray = 3;
    if (loose >= 0) s.Game.Piece(loose).Tray = 7;
    s.Game.LoadTrays(records);
    s.Game.State().TrayStackCounter = 3;
    for (int t = 1; t < s.Game.TrayCount(); ++t) {
      s.Game.FitPiecesInTray(s.Game.Tray(t));
      s.Game.UpdateRelativePositions(s.Game.Tray(t));
    }
    s.Game.LayoutTrayBar(true);
    keep("two_trays", s.SaveAndCheck("with trays"));
  }
  {
    // Solved by auto-solve to the end, congratulated by the tick; then a piece unlocked.
    Session s;
    s.Game.StartJigsaw(false);
    s.Game.AutoSolve();
    s.Game.TimerTick();
    if (!s.Game.Info().Solved) Fail("the seed game was not solved");
    keep("solved", s.SaveAndCheck("of a solved game"));
    s.Game.UnlockFromGroup(s.Game.Piece(5));
    keep("solved_then_unlocked", s.SaveAndCheck("of a solved game unlocked"));
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/fuzz_saved_game_XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  WorkDir = dir;
  std::atexit(RemoveWorkDir);
  // The user's own folders are the fuzzer's, so nothing leaves its folder.
  fs::create_directory(WorkDir / "run");
  fs::permissions(WorkDir / "run", fs::perms::owner_all);
  ::setenv("XDG_DATA_HOME", (WorkDir / "user-data").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (WorkDir / "run").c_str(), 1);
  GiftPath = WorkDir / "gift.exe";
  SavePath = WorkDir / "gift.sav";
  WriteFile(GiftPath, MakeGift());
  // Every glide, flash and wait runs in virtual time.
  InstallClock(&FuzzClock);
  {
    Session s;
    s.Game.BuildPuzzle();
    const TJigInfo& info = s.Game.Info();
    Puzzle = {info.PieceCount, info.Columns, info.Rows, info.PictureWidth, info.PictureHeight};
  }
  if (const char* seeds = std::getenv("ZODU_FUZZ_MAKE_SEEDS")) {
    MakeSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAndWriteBack(data, size);
  ResumeAndPlay(AsThisGiftsSave(data, size));
  return 0;
}
