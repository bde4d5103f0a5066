// A game object over a small gift made from the sample picture, for the
// generation and options tests: each test gets a fresh directory (its current
// directory, so extracted music stays inside), fresh program-wide records and
// a board of a known size. StartNewGame runs the start as the main window does.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/jigsaw.h"
#include "game/zodu_file.h"
#include "host/headless_host.h"
#include "host/host.h"
#include "util/jiginfo.h"
#include "util/random.h"

// A file's bytes whole, and a file made of bytes.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct GiftSpec {
  int Pieces = 12;
  int Outline = 2; // Card
  bool Rotation = false;
  int32_t Seed = 4242;
  int CutStyle = 1;
  int Oddness = 1;
  std::string Picture = "coffee.jpg"; // in assets/
};

// The game object with the layers' protected state the tests look at.
class TestJigsaw : public TJigsaw {
public:
  using TJigsaw::FJoinPending;
  using TJigsaw::FTrays;
  using TJigsaw::TJigsaw;
};

class GameTest : public ::testing::Test {
protected:
  static constexpr int BoardWidth = 500, BoardHeight = 360;

  void SetUp() override {
    namespace fs = std::filesystem;
    const char* root = std::getenv("ZODU_TEST_TMP");
    const fs::path base = root ? fs::path(root) : fs::temp_directory_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir = base / "generate" / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    SavedCwd = fs::current_path();
    fs::current_path(Dir);
    // The user's own folders are the test's, so no save or tune leaves it.
    fs::create_directory(Dir / "run");
    fs::permissions(Dir / "run", fs::perms::owner_all);
    for (const auto& [variable, folder] : {std::pair{"XDG_DATA_HOME", Dir / "user-data"},
                                           std::pair{"XDG_RUNTIME_DIR", Dir / "run"}}) {
      const char* value = std::getenv(variable);
      SavedEnvironment.emplace_back(variable,
                                    value ? std::optional<std::string>(value) : std::nullopt);
      ::setenv(variable, folder.c_str(), 1);
    }
    ResetRandom();
    SetBoardSize(BoardWidth, BoardHeight);
  }
  void TearDown() override {
    Jigsaw.reset();
    std::filesystem::current_path(SavedCwd);
    for (const auto& [variable, value] : SavedEnvironment)
      if (value)
        ::setenv(variable.c_str(), value->c_str(), 1);
      else
        ::unsetenv(variable.c_str());
  }

  // The user's saved-games folder of the test.
  std::filesystem::path UserSaves() const {
    return Dir / "user-data" / "pemberloft-zodu" / "saved-games";
  }

  void SetBoardSize(int w, int h) {
    Host.Ctl().Change("PaintBox1", [&](ControlState& s) {
      s.Width = w;
      s.Height = h;
    });
    Host.Screen().SetSize(w, h);
  }

  // A player stand-in, the sample picture (600 x 400) and the trailer.
  std::filesystem::path MakeGift(const GiftSpec& settings) {
    std::ifstream jpegFile(std::filesystem::path(ZODU_SOURCE_DIR) / "assets" / settings.Picture,
                           std::ios::binary);
    const std::vector<uint8_t> jpeg{std::istreambuf_iterator<char>(jpegFile),
                                    std::istreambuf_iterator<char>()};
    std::vector<uint8_t> gift(1000, 0x90);
    TZoduTrailer t;
    t.Size = static_cast<uint16_t>(ZoduTrailerSize);
    t.Version = "v4.04";
    t.Created = 38081.5;
    t.Title = "Coffee";
    t.BackColor = 0x00C08040;
    t.PieceCount = static_cast<int16_t>(settings.Pieces);
    t.Oddness = static_cast<uint16_t>(settings.Oddness);
    t.Seed = settings.Seed;
    t.StartFont = t.CloseFont = {0x80000008, -11, 0, 0, 0, "MS Sans Serif"};
    t.CutStyle = settings.CutStyle;
    t.OutlineStyle = settings.Outline;
    t.RotationOn = settings.Rotation ? 1 : 0;
    t.PictureOffset = static_cast<uint32_t>(gift.size());
    t.PictureLength = static_cast<uint32_t>(jpeg.size());
    gift.insert(gift.end(), jpeg.begin(), jpeg.end());
    const std::vector<uint8_t> trailer = EncodeZoduTrailer(t);
    gift.insert(gift.end(), trailer.begin(), trailer.end());
    const std::filesystem::path path = Dir / "gift.exe";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(gift.data()),
               static_cast<std::streamsize>(gift.size()));
    return path;
  }

  // A new game object over a new gift, with the gift loaded.
  TestJigsaw& Load(const GiftSpec& settings = {}) { return LoadGift(MakeGift(settings)); }

  // A new game object over the gift at path, with the gift loaded.
  TestJigsaw& LoadGift(const std::filesystem::path& gift) {
    Jigsaw.reset();
    Jigsaw = std::make_unique<TestJigsaw>(Host, gift.string());
    Jigsaw->LoadZodu();
    return *Jigsaw;
  }

  // The start of a jigsaw as the main window makes it, laying out a new game.
  TestJigsaw& StartNewGame(const GiftSpec& settings = {}) {
    TestJigsaw& j = Load(settings);
    j.StartJigsaw(false);
    return j;
  }

  std::filesystem::path Dir;
  std::filesystem::path SavedCwd;
  std::vector<std::pair<std::string, std::optional<std::string>>> SavedEnvironment;
  HeadlessHost Host;
  std::unique_ptr<TestJigsaw> Jigsaw;
};

// What a cut leaves behind, for comparing two cuts or a cut before and after.
struct CutRecord {
  TJigInfo Info;
  std::vector<uint8_t> Masks;
  gfx::Bitmap24 Sheet;
  gfx::Bitmap24 Picture;
  std::vector<std::vector<int64_t>> Pieces; // the fields of every piece
  std::vector<TSpriteData> Sprites;

  static CutRecord Of(TJigsaw& j) {
    CutRecord r{j.Info(), j.MaskBuffer(), j.ImageSheet(), j.Picture(), {}, {}};
    for (int k = 0; k < j.PieceTotal(); ++k) {
      const TFormPiece& p = j.Piece(k);
      r.Pieces.push_back({p.Tray, p.Index, p.HomeX, p.HomeY, p.Left, p.Top, p.SheetX, p.SheetY,
                          p.Width, p.Height, p.Group, p.ColorKey, p.RandomKey, p.Rotation,
                          p.PendingTurns, p.Joined, p.Placed, p.ShapeClass});
      r.Sprites.push_back(p.BevelSprite);
      r.Sprites.push_back(p.WoodSprite);
    }
    return r;
  }
  friend bool operator==(const CutRecord&, const CutRecord&) = default;
};
