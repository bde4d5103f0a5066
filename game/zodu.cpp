// The game object's reading of its gift: the trailer into the splash window,
// the order form, the main window's settings and TJigInfo; the picture; the
// music into a file of its own.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>

#include "game/jigsaw.h"
#include "game/options.h"
#include "game/save_place.h"
#include "gfx/jpeg.h"
#include "host/host.h"
#include "util/clock.h"
#include "util/colors.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/strings.h"
#include "util/timing.h"

namespace {

const std::string Splash = "SplashForm.";
const std::string UnreadablePicture = "The picture in this gift could not be read";

bool RegionInside(uint64_t offset, uint64_t length, uint64_t fileSize) {
  return offset <= fileSize && length <= fileSize - offset;
}

// A new file "jig<unique>.mid" in dir, created exclusively so that no file is
// ever replaced; -1 with error set when dir takes no new file.
int CreateMusicFileIn(const std::filesystem::path& dir, std::filesystem::path& path, int& error) {
  static uint32_t counter = CurrentClock().NowMs();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "jig%X%04X.mid", static_cast<unsigned>(::getpid()) & 0xFFFFu,
                  counter++ & 0xFFFFu);
    path = dir / name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  error = errno;
  return -1;
}

// The folder of the extracted tune: the user's own run folder, else the
// system's temporary folder (the tune is created there exclusively, for the
// user alone).
std::filesystem::path TuneFolder() {
  std::filesystem::path folder = PrivateRunFolder();
  if (!folder.empty()) return folder;
  std::error_code failed;
  folder = std::filesystem::temp_directory_path(failed);
  return failed ? std::filesystem::path("/tmp") : folder;
}

// "jig" and five to eight capital hex digits, ".mid": the extracted tune's name.
bool IsTuneName(const std::string& name) {
  if (name.size() < 12 || name.size() > 15 || name.rfind("jig", 0) != 0 || !name.ends_with(".mid"))
    return false;
  for (size_t k = 3; k < name.size() - 4; ++k)
    if (!std::isdigit(static_cast<unsigned char>(name[k])) && (name[k] < 'A' || name[k] > 'F'))
      return false;
  return true;
}

// Every player holds a shared lock on its tune for as long as it runs, so
// that the sweep of a later start takes only the tunes of players that were killed.
std::vector<int> HeldTunes;

bool TuneIsHeld(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

void RemoveStaleTunes(const std::filesystem::path& folder) {
  RemoveStaleFiles(folder, [&](const std::string& name) {
    return IsTuneName(name) && !TuneIsHeld(folder / name);
  });
}

// Whether the file at path holds exactly the gift's tune.
bool HoldsGiftMusic(const std::string& path, const std::string& giftPath, const TZoduTrailer& t) {
  if (path.empty() || t.MusicLength <= 0) return false;
  std::error_code failed;
  if (std::filesystem::file_size(path, failed) != static_cast<uint64_t>(t.MusicLength) || failed)
    return false;
  try {
    GiftFile music(path);
    GiftFile gift(giftPath);
    if (!RegionInside(t.MusicOffset, music.Size(), gift.Size())) return false;
    return music.Read(0, music.Size()) == gift.Read(t.MusicOffset, music.Size());
  } catch (const ZoduError&) {
    return false; // unreadable: a fresh copy is extracted instead
  }
}

void FillJigInfoFromTrailer(const TZoduTrailer& t, TJigInfo& info) {
  info.RequestedPieces = t.PieceCount;
  info.Oddness = t.Oddness;
  info.Seed = t.Seed;
  info.Scale = 100;
  info.FormatVersion = 5;
  info.Version = t.Version.substr(0, 15);
  info.Created = t.Created;
  info.Title = t.Title.substr(0, 64);
  info.Creator = t.Creator.substr(0, 64);
  info.InfoText = t.InfoText;
  info.Reserved4 = 24;
  info.Solved = false;
  info.SolvedCount = 0;
  info.Seconds = 0;
  info.CheatCount = 0;
  info.AutoSolveUsed = false;
  info.ShowInfoText = true;
  info.Reserved5.clear();
  info.Reserved6.clear();
  info.Reserved7 = 0;
  info.CutStyle = t.CutStyle;
}

} // namespace

void TJigsaw::LoadZodu() {
  MarkPhase("until the gift");
  FPictureAhead = {}; // a decode of the gift read before is waited for and dropped
  TZoduTrailer trailer = GiftFile(FZoduFileName).ReadTrailer();
  FTrailer = trailer;

  FillSplashTexts(FTrailer.StartText, FTrailer.StartColorName, FTrailer.StartAlignment,
                  FTrailer.StartFont, false);
  Controls& c = FHost.Ctl();
  c.SetCaption("OrderDlg.Distrib", AnsiToUtf8(FTrailer.Creator));

  // Loading again (a declined resume, a restart) finds the tune extracted
  // already; that file is kept, where another copy would be left for no one to delete.
  if (!HoldsGiftMusic(FHost.MusicFile(), FZoduFileName, FTrailer)) {
    // The tune is optional: a folder that takes no file (a full disk) costs
    // the music, never the jigsaw. A gift whose tune lies outside it is damaged.
    try {
      FHost.SetMusicFile(ExtractMusic());
    } catch (const ZoduError& e) {
      if (std::string(e.what()) == DamagedGiftMessage) throw;
      FHost.SetMusicFile("");
      FHost.Message(MessageKind::Warning,
                    "The music of this jigsaw cannot be played: " + std::string(e.what()),
                    MessageButtons::Ok);
    }
  }
  if (FHost.MusicFile().empty()) {
    c.SetChecked("Music", false);
    c.SetDown("SpeedMusic", false);
  }

  FillJigInfoFromTrailer(FTrailer, FJigInfo);

  c.Change("MainForm",
           [&](ControlState& s) { s.Color = static_cast<uint32_t>(FTrailer.BackColor); });
  // An outline index the menu does not have would index past its items; such
  // a gift gets the designed card outline.
  int outline = FTrailer.OutlineStyle;
  if (outline < osNone || outline > osWood) outline = osCard;
  ShowOutlineStyle(c, outline);
  c.SetChecked("Rotation", FTrailer.RotationOn != 0);

  ReadOptionsFromMenus(c, *FConfig);
  DecodePictureAhead();
  MarkPhase("gift read");
}

namespace {

// The player's own words for what the decoder found wrong; the decoder's
// words go to stderr for a bug report. A size beyond the limits is the
// player's refusal and says so itself.
std::string PictureFaultText(gfx::PictureFault fault) {
  switch (fault) {
  case gfx::PictureFault::NotJpeg:
    return "it is not a JPEG picture";
  case gfx::PictureFault::CutShort:
    return "it ends before the whole picture does, as if the gift was not copied whole";
  case gfx::PictureFault::Unsupported:
    return "it is stored in a kind of JPEG the player cannot show";
  case gfx::PictureFault::Damaged:
    break;
  }
  return "its picture data is damaged";
}

template <class Decode> auto Readable(Decode&& decode) {
  try {
    return decode();
  } catch (const gfx::PictureError& e) {
    std::fprintf(stderr, "zodu: the picture decoder says: %s\n", e.what());
    throw ZoduError(UnreadablePicture + ": " + PictureFaultText(e.Fault) + ".");
  } catch (const ZoduError& e) {
    throw ZoduError(UnreadablePicture + ": " + e.what() + ".");
  }
}

// The picture stream of the gift at path whose trailer is t, its header read
// and its size checked.
std::vector<uint8_t> ReadPictureStreamOf(const std::string& path, const TZoduTrailer& t,
                                         gfx::JpegSize& size) {
  std::vector<uint8_t> jpeg;
  {
    GiftFile gift(path);
    // Checked again here: the file may have changed since the trailer was read,
    // and nothing is allocated for a region the file does not hold.
    if (!RegionInside(t.PictureOffset, t.PictureLength, gift.Size()))
      throw ZoduError(DamagedGiftMessage);
    jpeg = gift.Read(t.PictureOffset, t.PictureLength);
  }
  size = Readable([&] { return gfx::ReadJpegSize(jpeg); });
  gfx::CheckPictureSize(size.Width, size.Height);
  // The shapes are cut from this size before any pixel is decoded.
  Readable([&] {
    gfx::CheckStreamHoldsPicture(size.Width, size.Height, jpeg.size());
    return 0;
  });
  return jpeg;
}

gfx::Bitmap24 DecodePictureOf(const std::string& path, const TZoduTrailer& t) {
  gfx::JpegSize size;
  const std::vector<uint8_t> jpeg = ReadPictureStreamOf(path, t, size);
  return Readable([&] { return gfx::DecodeJpeg(jpeg); });
}

// The decode started before the window, for the gift whose trailer it read.
struct TEarlyPicture {
  std::string Path;
  TZoduTrailer Trailer;
  std::future<gfx::Bitmap24> Picture;
};
TEarlyPicture EarlyPicture;

// A decode on a thread of its own, which reports its length with ZODU_TIMING.
std::future<gfx::Bitmap24> DecodeOnItsThread(const std::string& path, const TZoduTrailer& t) {
  return std::async(std::launch::async, [path, t] {
    const double start = TimingClock();
    gfx::Bitmap24 picture = DecodePictureOf(path, t);
    MarkEvent("picture decoded", start);
    return picture;
  });
}

} // namespace

void TJigsaw::DecodePictureEarly(const std::string& fileName) {
  try {
    TZoduTrailer trailer = GiftFile(fileName).ReadTrailer();
    EarlyPicture.Picture = DecodeOnItsThread(fileName, trailer);
    EarlyPicture.Path = fileName;
    EarlyPicture.Trailer = trailer;
  } catch (const ZoduError&) {
    // LoadZodu reads the gift again and says what is wrong with it.
  } catch (const std::system_error&) {
    // No thread to be had: the picture is decoded later.
  }
}

void TJigsaw::DecodePictureAhead() {
  TEarlyPicture early = std::move(EarlyPicture);
  EarlyPicture = TEarlyPicture();
  if (early.Picture.valid() && early.Path == FZoduFileName &&
      early.Trailer.PictureOffset == FTrailer.PictureOffset &&
      early.Trailer.PictureLength == FTrailer.PictureLength) {
    FPictureAhead = std::move(early.Picture);
    return;
  }
  try {
    FPictureAhead = DecodeOnItsThread(FZoduFileName, FTrailer);
  } catch (const std::system_error&) {
    // No thread to be had: TakePicture decodes it.
  }
}

std::vector<uint8_t> TJigsaw::ReadPictureStream(gfx::JpegSize& size) const {
  return ReadPictureStreamOf(FZoduFileName, FTrailer, size);
}

gfx::JpegSize TJigsaw::ReadPictureSize() const {
  gfx::JpegSize size;
  ReadPictureStream(size);
  return size;
}

void TJigsaw::LoadPicture(gfx::Bitmap24& bitmap) {
  bitmap = DecodePictureOf(FZoduFileName, FTrailer);
}

std::string TJigsaw::ExtractMusic() {
  if (FTrailer.MusicLength <= 0) return "";
  GiftFile gift(FZoduFileName);
  uint64_t length = static_cast<uint64_t>(FTrailer.MusicLength);
  if (!RegionInside(FTrailer.MusicOffset, length, gift.Size())) throw ZoduError(DamagedGiftMessage);

  // The user's own run folder, never the current one: a read-only or full
  // current folder must not stop a gift, nor must a kill leave a tune there.
  const std::filesystem::path folder = TuneFolder();
  RemoveStaleTunes(folder);
  std::filesystem::path path;
  int error = 0;
  const int fd = CreateMusicFileIn(folder, path, error);
  if (fd < 0)
    throw ZoduError("Cannot create file \"" + path.string() + "\". " + std::strerror(error));

  try {
    gift.CopyTo(fd, FTrailer.MusicOffset, length);
  } catch (...) {
    ::close(fd);
    std::filesystem::remove(path);
    throw;
  }
  // The file stays open for the lock; a write that fails has thrown above.
  ::flock(fd, LOCK_SH);
  HeldTunes.push_back(fd);
  return path.string();
}

void TJigsaw::SetClosingTexts() {
  FillSplashTexts(FTrailer.CloseText, FTrailer.CloseColorName, FTrailer.CloseAlignment,
                  FTrailer.CloseFont, true);
}

void TJigsaw::FillSplashTexts(const std::string& text, const std::string& colorName,
                              uint8_t alignment, const TZoduFont& font, bool shrinkFormFirst) {
  Controls& c = FHost.Ctl();
  c.SetCaption(Splash + "ZoduLab", InvitationText(TextBefore(".", AnsiToUtf8(FTrailer.Version))));

  c.Change(Splash + "Memo1", [&](ControlState& memo) {
    memo.Caption = AnsiToUtf8(text);
    if (std::optional<uint32_t> color = StringToColor(colorName)) {
      memo.Color = *color;
      // An alignment the memo does not have leaves the designed one.
      if (alignment <= taCenter) memo.Alignment = alignment;
    } else {
      memo.Color = clWhite;
    }
    memo.Font.Color = font.Color;
    // Thousands of pixels high (or one) would show nothing the user can read.
    memo.Font.Height = ReadableFontHeight(font.Height);
    memo.Font.Pitch = font.Pitch;
    memo.Font.Style = font.Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    memo.Font.Name = AnsiToUtf8(font.Name);
  });

  // A window shrinks once: loading the gift again (a declined resume, a
  // restart) finds the memo already hidden and the window already short.
  const ControlState& memo = c.Get(Splash + "Memo1");
  if (!memo.Caption.empty() || !memo.Visible) return;
  int cut = memo.Height + c.Get(Splash + "Product").Top;
  c.SetVisible(Splash + "Memo1", false);
  auto shorten = [&](const std::string& name) {
    c.Change(Splash + name, [cut](ControlState& s) { s.Height -= cut; });
  };
  if (shrinkFormFirst) {
    shorten("SplashForm");
    shorten("Panel1");
  } else {
    shorten("Panel1");
    shorten("SplashForm");
  }
}
