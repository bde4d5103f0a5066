// Gifts as a hostile sender crafts them, started as the player starts a gift
// (LoadZodu, then BuildPuzzle). Every case runs in a child process under a
// time bound, so a gift that hangs the cut fails its own case and nothing
// else; the child reports what the start came to as one line of text.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/jigsaw.h"
#include "game/zodu_file.h"
#include "gfx/jpeg.h"
#include "host/headless_host.h"
#include "tests/gfx/jpeg_fixtures.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/random.h"

namespace {

namespace fs = std::filesystem;

// A sound start of these small gifts takes well under a second, also with
// the sanitizers; a gift that hangs the player never ends.
constexpr auto TimeBound = std::chrono::seconds(30);

// The start of the refusal LoadZodu gives for a setting out of range; the reason follows in
// brackets. The tests compare whole messages, so a change of wording in the player has to be made
// here too.
const std::string Damaged = "This jigsaw gift file is damaged and cannot be opened";
const std::string Unreadable = "The picture in this gift could not be read";

// A file that cannot be opened gives an empty vector rather than an error.
std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Built from the source directory, since SetUp moves the current directory away.
std::vector<uint8_t> Asset(const char* name) {
  return ReadFile(fs::path(ZODU_SOURCE_DIR) / "assets" / name);
}

// A 160 x 120 picture: 12 pieces asked for give 4 x 3, the most it takes 20 x 15.
std::vector<uint8_t> SmallPicture() {
  gfx::Bitmap picture(160, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      picture.SetPixel(x, y, gfx::RGBPixel(x, y * 2, (x + y) & 0xFF));
  return gfx::EncodeJpeg(picture, 90);
}

// The sample picture with its frame header declaring another size.
std::vector<uint8_t> SampleDeclaring(int width, int height) {
  std::vector<uint8_t> jpeg = Asset("coffee.jpg");
  // The offsets below hold for this one sample file. These checks notice when it is replaced by a
  // file whose frame header lies elsewhere; they are EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  EXPECT_EQ(jpeg[158], 0xFF);
  EXPECT_EQ(jpeg[159], 0xC0);
  // After the marker come two bytes of length and one of precision, then height before width, high
  // byte first. A height of 10000 is stored as 0x27 0x10.
  jpeg[158 + 5] = static_cast<uint8_t>(height >> 8);
  jpeg[158 + 6] = static_cast<uint8_t>(height);
  jpeg[158 + 7] = static_cast<uint8_t>(width >> 8);
  jpeg[158 + 8] = static_cast<uint8_t>(width);
  return jpeg;
}

// A trailer the player accepts, from which a test changes the settings it is about. The offsets
// and lengths of the picture and the music are left to MakeGift, which knows the sizes.
TZoduTrailer SoundTrailer() {
  TZoduTrailer t;
  t.Size = ZoduTrailerSize;
  t.Version = "v4.04";
  t.Title = "Hostile";
  t.PieceCount = 12;
  t.Oddness = 1;
  t.Seed = 4242;
  t.StartText = "Welcome.";
  t.CloseText = "Goodbye.";
  t.StartFont = t.CloseFont = {0x80000008, -11, 0, 0, 0, "MS Sans Serif"};
  t.StartColorName = t.CloseColorName = "clWindow";
  t.StartAlignment = t.CloseAlignment = 2;
  t.CutStyle = 1;
  t.OutlineStyle = 2;
  return t;
}

// What a start came to, as the child reports it.
using Probe = std::function<std::string(TJigsaw&, HeadlessHost&)>;

std::string Pieces(TJigsaw& jigsaw, HeadlessHost&) {
  return "cut " + std::to_string(jigsaw.PieceTotal()) + " pieces";
}

// Runs run in a child process and returns the line it reports, "hung" when
// it is still running after the time bound (it is then killed), or how it died.
std::string WithinTimeBound(const std::function<std::string()>& run) {
  int pipeEnds[2];
  // The pipe has to exist before the fork, so that both processes hold its ends.
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string line;
    // An exception must not leave this function in the child, or it would unwind into the child's
    // copy of the test runner. It is turned into a line that matches no expected outcome.
    try {
      line = run();
    } catch (const std::exception& e) {
      line = std::string("escaped: ") + e.what();
    }
    // write may take only part of the line, so the loop goes on from where the last call stopped.
    for (size_t done = 0; done < line.size();) {
      const ssize_t put = ::write(pipeEnds[1], line.data() + done, line.size() - done);
      if (put <= 0) break;
      done += static_cast<size_t>(put);
    }
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  // The parent has closed its own writing end by now; otherwise read would never report the end of
  // the data once the child is gone.
  std::string line;
  // One deadline for the whole run, fixed before the loop, so a child that keeps sending small
  // pieces gets no extra time.
  const auto deadline = std::chrono::steady_clock::now() + TimeBound;
  bool hung = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wait{pipeEnds[0], POLLIN, 0};
    // The time left is tested first because poll takes a negative timeout as no limit at all. A
    // result of 0 from poll means that the time ran out with nothing to read.
    if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) == 0) {
      hung = true;
      break;
    }
    char chunk[512];
    const ssize_t got = ::read(pipeEnds[0], chunk, sizeof chunk);
    // Zero is the end of the data, which comes when the child exits and also when it dies. Which
    // of the two it was is read from its status below.
    if (got <= 0) break;
    line.append(chunk, static_cast<size_t>(got));
  }
  ::close(pipeEnds[0]);
  // Killed before waitpid, which would otherwise wait for as long as the child runs.
  if (hung) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Tested before the status, since a child killed here would otherwise be reported as having died
  // of a signal.
  if (hung) return "hung";
  if (!WIFEXITED(status)) return "died of signal " + std::to_string(WTERMSIG(status));
  return line;
}

class HostileGiftTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char* root = std::getenv("ZODU_TEST_TMP");
    const fs::path base = root ? fs::path(root) : fs::temp_directory_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir = base / "hostile" / (std::string(info->test_suite_name()) + "." + info->name());
    // Clears what an earlier run left, so that music files found later come from this run.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    // The current directory belongs to the whole process, so it is remembered here and put back in
    // TearDown for the tests that follow.
    SavedCwd = fs::current_path();
    fs::current_path(Dir);
  }
  void TearDown() override { fs::current_path(SavedCwd); }

  // A player stand-in, the picture, a tune, the trailer.
  fs::path MakeGift(TZoduTrailer t, const std::vector<uint8_t>& jpeg) {
    // The filler takes the place of the player's own code at the front of a gift. The picture
    // therefore starts at offset 2000, and the tune at 2000 plus the picture's length.
    std::vector<uint8_t> gift(2000, 0x90);
    const std::vector<uint8_t> midi = Asset("greensleeves.mid");
    t.PictureOffset = static_cast<uint32_t>(gift.size());
    t.PictureLength = static_cast<uint32_t>(jpeg.size());
    gift.insert(gift.end(), jpeg.begin(), jpeg.end());
    t.MusicOffset = static_cast<uint32_t>(gift.size());
    t.MusicLength = static_cast<int32_t>(midi.size());
    gift.insert(gift.end(), midi.begin(), midi.end());
    // Encoded last, when the offsets and lengths are known. The trailer was passed by value, so
    // the caller's copy keeps its own.
    const std::vector<uint8_t> trailer = EncodeZoduTrailer(t);
    gift.insert(gift.end(), trailer.begin(), trailer.end());
    const fs::path path = Dir / "gift";
    WriteFile(path, gift);
    return path;
  }

  // The start, in a child: "refused: <message>" when LoadZodu refuses the gift,
  // with a note of anything it changed first; "cut failed: <message>" when
  // BuildPuzzle does; else what probe finds.
  std::string Start(const fs::path& gift, const Probe& probe = Pieces) {
    return WithinTimeBound([&]() -> std::string {
      // The child inherits the parent's generator state, so it is reset to make a case independent
      // of the tests run before it.
      ResetRandom();
      HeadlessHost host;
      TJigsaw jigsaw(host, gift.string());
      // Counted before the load, so that only a tune extracted by the refused gift shows up as a
      // difference.
      const int tunes = MusicFilesIn(Dir);
      try {
        jigsaw.LoadZodu();
      } catch (const ZoduError& e) {
        std::string line = std::string("refused: ") + e.what();
        // A refused gift must leave the description as a fresh TJigInfo. This note and the two
        // after it lengthen the line, so a case expecting the plain refusal fails and says what
        // was changed.
        if (!(jigsaw.Info() == TJigInfo{})) line += " [the description changed]";
        if (!host.MusicFile().empty() || MusicFilesIn(Dir) != tunes) line += " [music extracted]";
        if (!host.Ctl().Get("SplashForm.Memo1").Caption.empty()) line += " [splash filled]";
        return line;
      }
      // Tried separately from the load, so the prefix tells at which of the two stages a gift was
      // turned away.
      try {
        jigsaw.BuildPuzzle();
      } catch (const ZoduError& e) {
        return std::string("cut failed: ") + e.what();
      }
      return probe(jigsaw, host);
    });
  }

  static int MusicFilesIn(const fs::path& dir) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".mid") ++count;
    return count;
  }

  fs::path Dir;
  fs::path SavedCwd;
};

TEST_F(HostileGiftTest, EverySettingOfTheCutIsCheckedAtItsLimits) {
  struct Case {
    const char* What;
    // Applied to a fresh trailer for each case, so one case's setting never carries over into the
    // next.
    std::function<void(TZoduTrailer&)> Change;
    std::string Outcome;
  };
  // Puts together the whole refusal from its reason, for example "oddness 11 is outside 0 to 10",
  // which names both the stored value and the range.
  auto outside = [](const std::string& reason) {
    return "refused: " + Damaged + " (" + reason + ")";
  };
  const Case cases[] = {
      {"oddness 0", [](TZoduTrailer& t) { t.Oddness = 0; }, "cut 12 pieces"},
      {"oddness 10", [](TZoduTrailer& t) { t.Oddness = 10; }, "cut 12 pieces"},
      {"oddness 11", [](TZoduTrailer& t) { t.Oddness = 11; },
       outside("oddness 11 is outside 0 to 10")},
      {"oddness 300", [](TZoduTrailer& t) { t.Oddness = 300; },
       outside("oddness 300 is outside 0 to 10")},
      {"oddness 65535", [](TZoduTrailer& t) { t.Oddness = 65535; },
       outside("oddness 65535 is outside 0 to 10")},
      {"cut style 0", [](TZoduTrailer& t) { t.CutStyle = 0; },
       outside("cut style 0 is outside 1 to 6")},
      {"cut style 7", [](TZoduTrailer& t) { t.CutStyle = 7; },
       outside("cut style 7 is outside 1 to 6")},
      {"cut style -1", [](TZoduTrailer& t) { t.CutStyle = -1; },
       outside("cut style -1 is outside 1 to 6")},
      {"cut style INT_MIN", [](TZoduTrailer& t) { t.CutStyle = INT_MIN; },
       outside("cut style -2147483648 is outside 1 to 6")},
      {"cut style INT_MAX", [](TZoduTrailer& t) { t.CutStyle = INT_MAX; },
       outside("cut style 2147483647 is outside 1 to 6")},
      {"one piece", [](TZoduTrailer& t) { t.PieceCount = 1; }, "cut 1 pieces"},
      {"32767 pieces", [](TZoduTrailer& t) { t.PieceCount = 32767; }, "cut 300 pieces"},
      {"no pieces", [](TZoduTrailer& t) { t.PieceCount = 0; },
       outside("piece count 0 is outside 1 to 32767")},
      // 65535 in the signed 16-bit field.
      {"pieces FF FF", [](TZoduTrailer& t) { t.PieceCount = -1; },
       outside("piece count -1 is outside 1 to 32767")},
      {"-32768 pieces", [](TZoduTrailer& t) { t.PieceCount = -32768; },
       outside("piece count -32768 is outside 1 to 32767")},
      // Settings with no range to keep: any value cuts.
      {"seed INT_MIN", [](TZoduTrailer& t) { t.Seed = INT_MIN; }, "cut 12 pieces"},
      {"seed INT_MAX", [](TZoduTrailer& t) { t.Seed = INT_MAX; }, "cut 12 pieces"},
      {"board colour -1", [](TZoduTrailer& t) { t.BackColor = -1; }, "cut 12 pieces"},
      {"alignment 255", [](TZoduTrailer& t) { t.StartAlignment = t.CloseAlignment = 255; },
       "cut 12 pieces"},
  };
  const std::vector<uint8_t> picture = SmallPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TZoduTrailer t = SoundTrailer();
    c.Change(t);
    EXPECT_EQ(Start(MakeGift(t, picture)), c.Outcome);
  }
}

TEST_F(HostileGiftTest, EveryStyleCutsAtTheGreatestOddness) {
  // The most irregular shapes of every style on the finest grid and on one
  // piece: the edge generator and the curve drawer stay within their numbers.
  const std::vector<uint8_t> picture = SmallPicture();
  // Six styles by four counts make 24 starts, each in its own child. On this picture 32767 is
  // brought down to the finest grid, 20 x 15 = 300 pieces, while the other counts are met exactly.
  for (int style = 1; style <= 6; ++style)
    for (int pieces : {32767, 99, 2, 1}) {
      SCOPED_TRACE("style " + std::to_string(style) + ", " + std::to_string(pieces) + " pieces");
      TZoduTrailer t = SoundTrailer();
      t.CutStyle = style;
      t.Oddness = 10;
      t.PieceCount = static_cast<int16_t>(pieces);
      const std::string expected = pieces == 32767 ? "cut 300 pieces"
                                   : pieces == 99  ? "cut 99 pieces"
                                   : pieces == 2   ? "cut 2 pieces"
                                                   : "cut 1 pieces";
      EXPECT_EQ(Start(MakeGift(t, picture)), expected);
    }
}

TEST_F(HostileGiftTest, AnOutlineTheMenuDoesNotHaveFallsBackToCard) {
  const Probe outline = [](TJigsaw& j, HeadlessHost& host) {
    return Pieces(j, host) + ", outline " + std::to_string(host.Ctl().Get("Outlines").Tag);
  };
  // Values 0 and 3 are the ends of the range that is kept; just outside it, and at the limits of
  // the type, 2 is shown instead.
  const struct {
    int32_t Outline;
    int Shown;
  } cases[] = {{0, 0}, {3, 3}, {-1, 2}, {4, 2}, {INT_MIN, 2}, {INT_MAX, 2}};
  const std::vector<uint8_t> picture = SmallPicture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Outline);
    TZoduTrailer t = SoundTrailer();
    t.OutlineStyle = c.Outline;
    EXPECT_EQ(Start(MakeGift(t, picture), outline),
              "cut 12 pieces, outline " + std::to_string(c.Shown));
  }
}

TEST_F(HostileGiftTest, FontHeightsAreKeptReadable) {
  // The opening and the closing text are shown in the same control, so the first height has to be
  // read before SetClosingTexts replaces it.
  const Probe heights = [](TJigsaw& j, HeadlessHost& host) {
    const int start = host.Ctl().Get("SplashForm.Memo1").Font.Height;
    j.SetClosingTexts();
    const int close = host.Ctl().Get("SplashForm.Memo1").Font.Height;
    return std::to_string(start) + " " + std::to_string(close);
  };
  // Heights other than 0 are held to a size of 6 to 72 with their sign kept: 5 becomes 6, -1
  // becomes -6 and 73 becomes 72. The value -32768 is a case of its own, because its positive
  // counterpart does not fit in 16 bits.
  const struct {
    int16_t Stored;
    int Shown;
  } cases[] = {{0, 0}, {-11, -11}, {12, 12}, {6, 6},     {-6, -6},    {72, 72},     {-72, -72},
               {5, 6}, {-1, -6},   {73, 72}, {-73, -72}, {32767, 72}, {-32768, -72}};
  const std::vector<uint8_t> picture = SmallPicture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    TZoduTrailer t = SoundTrailer();
    t.StartFont.Height = t.CloseFont.Height = c.Stored;
    EXPECT_EQ(Start(MakeGift(t, picture), heights),
              std::to_string(c.Shown) + " " + std::to_string(c.Shown));
  }
}

TEST_F(HostileGiftTest, AFileThatIsNotAGiftIsRefusedWithoutWaiting) {
  // Opening a named pipe for reading would wait for a writer that never comes.
  const fs::path pipe = Dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path folder = Dir / "folder";
  fs::create_directory(folder);
  // Each of these would trouble a plain read in its own way: the pipe blocks, the folder has no
  // bytes to give, and /dev/zero never ends. The message must show that the kind of file was
  // looked at first.
  for (const fs::path& path : {pipe, folder, fs::path("/dev/zero")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Start(path),
              "refused: Cannot open file \"" + path.string() + "\". It is not a regular file");
  }
}

TEST_F(HostileGiftTest, APictureThatCannotBeReadSaysWhatIsWrongInThePlayersWords) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The PNG signature followed by zeros up to 200 bytes, so that the picture is refused for its
  // format and not for being nearly empty.
  png.resize(200, 0);
  const std::vector<uint8_t> huge = SampleDeclaring(10000, 10000);
  const std::vector<uint8_t> sample = Asset("coffee.jpg");
  // The declared sizes reach different checks. 10000 x 10000 is more than the data could hold,
  // 1200 x 800 passes that check and fails in decoding, and 20000 x 20000 meets the player's own
  // limit, whose message carries no common prefix.
  const struct {
    const char* What;
    std::vector<uint8_t> Picture;
    std::string Outcome;
  } cases[] = {
      // 10000 x 10000 pixels declared over the data of a 600 x 400 picture.
      {"a header larger than its data could hold", huge,
       "cut failed: " + Unreadable + ": the header claims 10000 x 10000 pixels, more than " +
           std::to_string(huge.size()) + " bytes of picture can hold."},
      {"a header larger than its data", SampleDeclaring(1200, 800),
       "cut failed: " + Unreadable + ": its picture data is damaged."},
      {"a picture in another format", png,
       "cut failed: " + Unreadable + ": it is not a JPEG picture."},
      {"a picture cut short", std::vector<uint8_t>(sample.begin(), sample.begin() + 2000),
       "cut failed: " + Unreadable +
           ": it ends before the whole picture does, as if the gift was not copied whole."},
      // The player's own limit speaks for itself.
      {"a picture beyond the limits", SampleDeclaring(20000, 20000),
       "cut failed: The picture is too large to play (20000 x 20000 pixels)"},
      {"the sample picture", sample, "cut 12 pieces"},
      // Printers' inks play like any picture.
      {"a CMYK picture",
       fixtures::InkJpeg({{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}}, 40,
                         {.Stored = JCS_CMYK, .AdobeMarker = true}),
       "cut 12 pieces"},
      {"a YCCK picture",
       fixtures::InkJpeg({{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}}, 40,
                         {.Stored = JCS_YCCK, .AdobeMarker = true}),
       "cut 12 pieces"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The decoder's own words are kept on stderr, for a bug report.
    ::testing::internal::CaptureStderr();
    // The capture has to be running before this call, because the child inherits the redirected
    // stderr at the fork and its output is collected with it.
    EXPECT_EQ(Start(MakeGift(SoundTrailer(), c.Picture)), c.Outcome);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // Compared as a string, since comparing two char pointers would test addresses and not text.
    if (c.What == std::string("a picture in another format")) {
      EXPECT_NE(printed.find("Not a JPEG file"), std::string::npos) << printed;
    }
  }
}

} // namespace
