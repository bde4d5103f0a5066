// zodu-tool make: writes a gift file: the launcher and the bundle of the
// player (with --portable also the libraries it needs), then the picture, the
// music (if any) and the trailer. A picture stored turned (a phone photo's
// Exif orientation) is written upright; one larger than a screen is scaled to
// fit one unless --full-size; a progressive or arithmetic-coded one carried as
// it is becomes a baseline stream of the same pixels, which the player decodes
// faster. Without --seed every gift draws a seed of its own, so that no two
// are cut and scattered alike. Only regular files are read (a named pipe is
// refused, not waited on). Everything is read and checked before the first
// byte is written; the gift is written under a temporary name beside the
// output and renamed at the end, so a refusal or a failure leaves no file.
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "game/limits.h"
#include "game/zodu_file.h"
#include "gfx/exif.h"
#include "gfx/jpeg.h"
#include "gfx/stretch.h"
#include "launcher/bundle.h"
#include "pieces/grid.h"
#include "tool/arguments.h"
#include "tool/bundle.h"
#include "tool/commands.h"
#include "tool/files.h"
#include "tool/portable.h"
#include "util/colors.h"
#include "util/error.h"

namespace {

namespace fs = std::filesystem;

// The sample gift's settings, used for every option not given but the seed.
constexpr int16_t DefaultPieces = 99;
constexpr uint32_t DefaultFontColor = 0x80000008;

TZoduFont DefaultFont() {
  return {DefaultFontColor, -11, 0, 0, 0, "MS Sans Serif"};
}

// Unless --full-size, a picture is scaled to fit a screen of this size.
constexpr int FitWidth = 1920, FitHeight = 1200;
constexpr int ScaledQuality = 92;

struct MakeJob {
  std::string Player;
  std::string Launcher;
  std::string Picture;
  std::string Music;
  std::string Output;
  std::string SoundFont = DefaultSoundFont;
  bool SoundFontGiven = false;
  bool Portable = false;
  bool Bare = false;
  bool FullSize = false;
  int Compression = 0; // 0: the default for the bundle's size
  bool CreatedGiven = false;
  bool SeedGiven = false;
  TZoduTrailer Trailer;
};

[[noreturn]] void Refuse(const std::string& option, const std::string& why) {
  throw ZoduError(option + ": " + why);
}

std::string SystemError() {
  return std::strerror(errno);
}

// A text of the gift: UTF-8 on the command line, the ANSI code page in the file.
std::string AnsiText(const std::string& option, const std::string& utf8, size_t capacity) {
  std::optional<std::string> ansi = Utf8ToAnsi(utf8);
  if (!ansi) Refuse(option, "not UTF-8 text in the Windows ANSI code page");
  if (ansi->size() > capacity)
    Refuse(option, std::to_string(ansi->size()) + " characters, at most " +
                       std::to_string(capacity) + " fit");
  return *ansi;
}

std::string TextFile(const std::string& option, const std::string& path) {
  std::vector<uint8_t> bytes = ReadWholeFile(path, option.substr(2));
  std::string text(bytes.begin(), bytes.end());
  if (text.find('\0') != std::string::npos) Refuse(option, "the text holds a NUL character");
  return AnsiText(option, text, ZoduTextWidth - 1);
}

int64_t Integer(const std::string& option, const std::string& text, int64_t low, int64_t high) {
  const std::optional<int64_t> value = ParseWholeNumber(text);
  if (!value) Refuse(option, "\"" + text + "\" is not a whole number");
  if (*value < low || *value > high)
    Refuse(option, text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
  return *value;
}

int Choice(const std::string& option, const std::string& text,
           std::initializer_list<const char*> names, int first = 0) {
  int index = first;
  std::string all;
  for (const char* name : names) {
    if (text == name) return index;
    all += (all.empty() ? "" : "|") + std::string(name);
    ++index;
  }
  Refuse(option, "\"" + text + "\" is not one of " + all);
}

// A height the player shows as given: 0 (the default) or MinFontHeight to
// MaxFontHeight pixels of either sign.
int FontHeight(const std::string& option, const std::string& text) {
  const int64_t height = Integer(option, text, std::numeric_limits<int64_t>::min(),
                                 std::numeric_limits<int64_t>::max());
  if (height < -MaxFontHeight || height > MaxFontHeight ||
      ReadableFontHeight(static_cast<int>(height)) != height)
    Refuse(option, text + " is outside " + std::to_string(-MaxFontHeight) + ".." +
                       std::to_string(-MinFontHeight) + ", 0 and " + std::to_string(MinFontHeight) +
                       ".." + std::to_string(MaxFontHeight));
  return static_cast<int>(height);
}

uint32_t Color(const std::string& option, const std::string& text) {
  std::optional<uint32_t> color = StringToColor(text);
  if (!color) Refuse(option, "\"" + text + "\" is not a colour name or number");
  return *color;
}

// A colour stored by name: the name must fit and must name a colour.
std::string ColorName(const std::string& option, const std::string& text) {
  Color(option, text);
  return AnsiText(option, text, ZoduColorNameCapacity);
}

uint8_t FontStyle(const std::string& option, const std::string& text) {
  uint8_t style = 0;
  if (text.empty() || text == "regular") return 0;
  size_t from = 0;
  for (;;) {
    size_t comma = text.find(',', from);
    std::string word =
        text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    style |= static_cast<uint8_t>(
        1 << Choice(option, word, {"bold", "italic", "underline", "strikeout"}));
    if (comma == std::string::npos) return style;
    from = comma + 1;
  }
}

int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Days since 1899-12-30, the time of day as the fraction.
double DateTimeValue(int64_t y, int64_t m, int64_t d, int64_t hh, int64_t mm, int64_t ss) {
  return static_cast<double>(DaysFromCivil(y, m, d) - DaysFromCivil(1899, 12, 30)) +
         static_cast<double>(hh * 3600 + mm * 60 + ss) / 86400.0;
}

double Created(const std::string& option, const std::string& text) {
  const char* shape = "YYYY-MM-DD[THH:MM:SS]";
  if (text.size() != 10 && text.size() != 19) Refuse(option, "\"" + text + "\" is not " + shape);
  const std::string pattern = "dddd-dd-ddTdd:dd:dd";
  for (size_t i = 0; i < text.size(); ++i) {
    bool ok = pattern[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == pattern[i];
    if (!ok) Refuse(option, "\"" + text + "\" is not " + shape);
  }
  auto field = [&](size_t at, size_t width) { return std::stoll(text.substr(at, width)); };
  int64_t y = field(0, 4), m = field(5, 2), d = field(8, 2);
  int64_t hh = 0, mm = 0, ss = 0;
  if (text.size() == 19) hh = field(11, 2), mm = field(14, 2), ss = field(17, 2);
  static const int MonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  bool valid = y >= 1900 && m >= 1 && m <= 12 && d >= 1 && d <= MonthDays[m - 1] &&
               !(m == 2 && d == 29 && !leap) && hh <= 23 && mm <= 59 && ss <= 59;
  if (!valid) Refuse(option, "\"" + text + "\" is not a date and time from 1900 on");
  return DateTimeValue(y, m, d, hh, mm, ss);
}

double Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTimeValue(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec);
}

TZoduTrailer DefaultTrailer() {
  TZoduTrailer t;
  t.Size = ZoduTrailerSize;
  t.Version = "v4.04";
  t.PieceCount = DefaultPieces;
  t.Oddness = 1;
  t.BackColor = static_cast<int32_t>(clBtnFace);
  t.StartFont = DefaultFont();
  t.CloseFont = DefaultFont();
  t.StartColorName = "clWindow";
  t.CloseColorName = "clWindow";
  t.StartAlignment = 2;
  t.CloseAlignment = 2;
  t.CutStyle = 1;
  t.OutlineStyle = 2;
  t.RotationOn = 0;
  return t;
}

using OptionHandler =
    std::function<void(MakeJob&, const std::string& option, const std::string& value)>;

void AddFontOptions(std::map<std::string, OptionHandler>& options, const std::string& prefix,
                    TZoduFont TZoduTrailer::*font) {
  options["--" + prefix + "-font-name"] = [font](MakeJob& j, const std::string& o,
                                                 const std::string& v) {
    (j.Trailer.*font).Name = AnsiText(o, v, ZoduFontNameCapacity);
  };
  options["--" + prefix + "-font-height"] = [font](MakeJob& j, const std::string& o,
                                                   const std::string& v) {
    (j.Trailer.*font).Height = static_cast<int16_t>(FontHeight(o, v));
  };
  options["--" + prefix + "-font-style"] = [font](MakeJob& j, const std::string& o,
                                                  const std::string& v) {
    (j.Trailer.*font).Style = FontStyle(o, v);
  };
  options["--" + prefix + "-font-color"] = [font](MakeJob& j, const std::string& o,
                                                  const std::string& v) {
    (j.Trailer.*font).Color = Color(o, v);
  };
  options["--" + prefix + "-font-pitch"] = [font](MakeJob& j, const std::string& o,
                                                  const std::string& v) {
    (j.Trailer.*font).Pitch = static_cast<uint8_t>(Choice(o, v, {"default", "variable", "fixed"}));
  };
}

std::map<std::string, OptionHandler> MakeOptions() {
  std::map<std::string, OptionHandler> o;
  o["--player"] = [](MakeJob& j, const std::string&, const std::string& v) { j.Player = v; };
  o["--launcher"] = [](MakeJob& j, const std::string&, const std::string& v) { j.Launcher = v; };
  o["--soundfont"] = [](MakeJob& j, const std::string&, const std::string& v) {
    j.SoundFont = v;
    j.SoundFontGiven = true;
  };
  o["--compression"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Compression = NumberOption(n, v, 1, 19);
  };
  o["--picture"] = [](MakeJob& j, const std::string&, const std::string& v) { j.Picture = v; };
  o["--music"] = [](MakeJob& j, const std::string&, const std::string& v) { j.Music = v; };
  o["-o"] = [](MakeJob& j, const std::string&, const std::string& v) { j.Output = v; };
  o["--title"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.Title = AnsiText(n, v, ZoduNameCapacity);
  };
  o["--creator"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.Creator = AnsiText(n, v, ZoduNameCapacity);
  };
  o["--info-file"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.InfoText = TextFile(n, v);
  };
  o["--start-text-file"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.StartText = TextFile(n, v);
  };
  o["--close-text-file"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.CloseText = TextFile(n, v);
  };
  o["--pieces"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.PieceCount =
        static_cast<int16_t>(Integer(n, v, MinRequestedPieces, MaxRequestedPieces));
  };
  o["--style"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.CutStyle =
        Choice(n, v, {"classic", "blip", "squares", "stars", "bubbles", "mixture"}, 1);
  };
  o["--oddness"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.Oddness = static_cast<uint16_t>(Integer(n, v, MinOddness, MaxOddness));
  };
  o["--seed"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.Seed = static_cast<int32_t>(
        Integer(n, v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    j.SeedGiven = true;
  };
  o["--back-color"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.BackColor = static_cast<int32_t>(Color(n, v));
  };
  o["--outline"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.OutlineStyle = Choice(n, v, {"none", "paper", "card", "wood"});
  };
  o["--rotation"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.RotationOn = Choice(n, v, {"off", "on"});
  };
  o["--start-color"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.StartColorName = ColorName(n, v);
  };
  o["--close-color"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.CloseColorName = ColorName(n, v);
  };
  o["--start-align"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.StartAlignment = static_cast<uint8_t>(Choice(n, v, {"left", "right", "center"}));
  };
  o["--close-align"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.CloseAlignment = static_cast<uint8_t>(Choice(n, v, {"left", "right", "center"}));
  };
  o["--version"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.Version = AnsiText(n, v, ZoduVersionCapacity);
  };
  o["--created"] = [](MakeJob& j, const std::string& n, const std::string& v) {
    j.Trailer.Created = Created(n, v);
    j.CreatedGiven = true;
  };
  AddFontOptions(o, "start", &TZoduTrailer::StartFont);
  AddFontOptions(o, "close", &TZoduTrailer::CloseFont);
  return o;
}

// The options that take no value.
const std::map<std::string, bool MakeJob::*> Switches = {
    {"--portable", &MakeJob::Portable},
    {"--bare", &MakeJob::Bare},
    {"--full-size", &MakeJob::FullSize},
};

// A seed for a gift made without --seed, from the system's entropy: 1 ..
// 2^31 - 1, positive as the seeds of the sample gifts are. The cut takes any
// 32-bit value; 31 random bits, drawn again for a zero, are each as likely.
int32_t FreshSeed() {
  for (;;) {
    uint32_t bits = 0;
    const ssize_t got = ::getrandom(&bits, sizeof bits, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(sizeof bits))
      throw ZoduError(std::string("--seed: no seed could be drawn: ") +
                      (got < 0 ? SystemError() : "too few random bytes") +
                      "; name one with --seed N");
    const int32_t seed = static_cast<int32_t>(bits & 0x7FFFFFFFu);
    if (seed != 0) return seed;
  }
}

// A file of the tool's installation: beside zodu-tool in a build, in
// libexec/pemberloft-zodu beside bin/ when installed.
std::string BesideTheTool(const std::string& name) {
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path installed = bin.parent_path() / "libexec" / "pemberloft-zodu" / name;
  std::error_code error;
  if (!fs::exists(bin / name, error) && fs::exists(installed, error)) return installed.string();
  return (bin / name).string();
}

MakeJob ParseArguments(const ToolArgs& args) {
  static const std::map<std::string, OptionHandler> options = MakeOptions();
  MakeJob job;
  job.Trailer = DefaultTrailer();
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    if (auto flag = Switches.find(name); flag != Switches.end()) {
      job.*(flag->second) = true;
      continue;
    }
    std::string value;
    bool hasValue = false;
    if (size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      hasValue = true;
    }
    auto option = options.find(name);
    if (option == options.end()) throw ZoduError("unknown option \"" + name + "\"");
    if (!hasValue) {
      if (i + 1 == args.size()) Refuse(name, "needs a value");
      value = args[++i];
    }
    option->second(job, name, value);
  }
  if (job.Picture.empty()) throw ZoduError("--picture: a picture is needed");
  if (job.Output.empty()) throw ZoduError("-o: an output file is needed");
  if (job.Player.empty()) job.Player = BesideTheTool("zodu-gift-player");
  if (job.Launcher.empty()) job.Launcher = BesideTheTool("zodu-launcher");
  if (job.Bare && job.Portable) throw ZoduError("--bare: a bare gift cannot be portable");
  if (job.SoundFontGiven && (!job.Portable || job.Music.empty()))
    throw ZoduError("--soundfont: only a portable gift with music carries a soundfont");
  if (!job.CreatedGiven) job.Trailer.Created = Now();
  if (!job.SeedGiven) job.Trailer.Seed = FreshSeed();
  return job;
}

uint32_t BigEndian(std::span<const uint8_t> b, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value = (value << 8) | b[at + i];
  return value;
}

// A standard MIDI file: the header chunk, then chunks that fill the file
// exactly, with as many track chunks as the header declares.
void CheckMidi(const std::string& path, std::span<const uint8_t> b) {
  auto refuse = [&](const std::string& why) {
    throw ZoduError("music \"" + path + "\" is not a standard MIDI file: " + why);
  };
  if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0) refuse("no MThd header chunk");
  if (BigEndian(b, 4, 4) != 6) refuse("its header chunk is not 6 bytes long");
  uint32_t format = BigEndian(b, 8, 2);
  uint32_t tracks = BigEndian(b, 10, 2);
  if (format > 2) refuse("format " + std::to_string(format) + " is not 0, 1 or 2");
  if (tracks < 1) refuse("it declares no tracks");
  if (format == 0 && tracks != 1) refuse("format 0 holds exactly one track");
  uint32_t trackChunks = 0;
  for (size_t at = 14; at < b.size();) {
    if (b.size() - at < 8) refuse("a chunk header is cut off at byte " + std::to_string(at));
    uint32_t length = BigEndian(b, at + 4, 4);
    if (length > b.size() - at - 8)
      refuse("the chunk at byte " + std::to_string(at) + " runs past the end");
    if (std::memcmp(b.data() + at, "MTrk", 4) == 0) ++trackChunks;
    at += 8 + static_cast<size_t>(length);
  }
  if (trackChunks != tracks)
    refuse("it declares " + std::to_string(tracks) + " tracks and holds " +
           std::to_string(trackChunks));
}

void WriteAll(int fd, std::span<const uint8_t> bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throw ZoduError("cannot write \"" + path + "\": " + SystemError());
    done += static_cast<size_t>(put);
  }
}

// The gift under a temporary name beside the output, renamed into place only
// when every byte is written; any failure removes it.
void WriteGift(const MakeJob& job, const std::vector<std::span<const uint8_t>>& parts) {
  std::string temporary = job.Output + ".partXXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw ZoduError("cannot create \"" + job.Output + "\": " + SystemError());
  try {
    for (std::span<const uint8_t> part : parts)
      WriteAll(fd, part, temporary);
    if (::fchmod(fd, 0755) != 0)
      throw ZoduError("cannot make \"" + temporary + "\" executable: " + SystemError());
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) throw ZoduError("cannot write \"" + temporary + "\": " + SystemError());
    if (::rename(temporary.c_str(), job.Output.c_str()) != 0)
      throw ZoduError("cannot create \"" + job.Output + "\": " + SystemError());
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
}

struct TPicture {
  std::vector<uint8_t> Jpeg;
  int Width = 0;
  int Height = 0;
  // Upright, before any scaling.
  int OriginalWidth = 0;
  int OriginalHeight = 0;
  gfx::Orientation Stored = gfx::Orientation::Upright;
  // How the stream came, when it was rewritten as baseline ("progressive").
  std::string Rewritten;
};

// "progressive", "arithmetic-coded", both, or empty for a baseline stream.
std::string CodingName(const gfx::JpegCoding& coding) {
  if (coding.Progressive && coding.Arithmetic) return "progressive and arithmetic-coded";
  if (coding.Progressive) return "progressive";
  if (coding.Arithmetic) return "arithmetic-coded";
  return "";
}

// The picture as the gift carries it: stored turned or mirrored (a camera's
// Exif orientation), it is turned upright, since the player shows the pixels
// as they lie; larger than FitWidth x FitHeight upright, it is scaled by area
// averaging to fit, keeping its shape. Either way it is encoded again, without
// the Exif block, so nothing turns it a second time. A picture carried as it
// is, if progressive or arithmetic-coded, is rewritten as a baseline stream of
// the same coefficients (its markers kept): the same pixels, decoded in half
// the time or less and without a buffer of every coefficient.
TPicture FitPicture(const MakeJob& job, std::vector<uint8_t> jpeg) {
  gfx::Bitmap24 picture;
  try {
    picture = gfx::DecodeJpeg(jpeg);
  } catch (const ZoduError& e) {
    throw ZoduError("picture \"" + job.Picture + "\" does not decode: " + e.what());
  }
  const gfx::Orientation stored = gfx::ExifOrientation(jpeg);
  if (stored != gfx::Orientation::Upright) picture = gfx::TurnedUpright(picture, stored);
  const int64_t w = picture.Width(), h = picture.Height();
  if (job.FullSize || (w <= FitWidth && h <= FitHeight)) {
    std::string rewritten;
    if (stored != gfx::Orientation::Upright) {
      jpeg = gfx::EncodeJpeg(picture, ScaledQuality);
    } else if (std::string coding = CodingName(gfx::ReadJpegCoding(jpeg)); !coding.empty()) {
      std::optional<std::vector<uint8_t>> baseline;
      try {
        baseline = gfx::TranscodeToBaseline(jpeg);
      } catch (const ZoduError& e) {
        throw ZoduError("picture \"" + job.Picture +
                        "\" cannot be rewritten as baseline: " + e.what());
      }
      if (baseline) {
        jpeg = std::move(*baseline);
        rewritten = std::move(coding);
      }
    }
    return {std::move(jpeg),  picture.Width(), picture.Height(),    picture.Width(),
            picture.Height(), stored,          std::move(rewritten)};
  }
  // The side that meets its bound first sets the scale; the other is rounded.
  const bool wide = w * FitHeight >= h * FitWidth;
  const int64_t width = wide ? FitWidth : std::max<int64_t>(1, (w * FitHeight + h / 2) / h);
  const int64_t height = wide ? std::max<int64_t>(1, (h * FitWidth + w / 2) / w) : FitHeight;
  const gfx::Bitmap24 scaled =
      gfx::Stretched(picture, static_cast<int>(width), static_cast<int>(height));
  return {gfx::EncodeJpeg(scaled, ScaledQuality),
          scaled.Width(),
          scaled.Height(),
          picture.Width(),
          picture.Height(),
          stored,
          {}};
}

// How a picture of the orientation lies as stored, for make's report.
const char* StoredAs(gfx::Orientation orientation) {
  switch (orientation) {
  case gfx::Orientation::Upright:
    break;
  case gfx::Orientation::MirrorSides:
    return "mirrored";
  case gfx::Orientation::HalfTurn:
    return "upside down";
  case gfx::Orientation::MirrorTopBottom:
    return "upside down and mirrored";
  case gfx::Orientation::Transpose:
  case gfx::Orientation::Transverse:
    return "on its side and mirrored";
  case gfx::Orientation::QuarterClockwise:
  case gfx::Orientation::QuarterAnticlockwise:
    return "on its side";
  }
  return "upright";
}

// ChooseGrid's square cells: the smallest it tries and the largest it comes to.
constexpr int SmallestCell = 8, LargestCell = 513;

// The grid of square cells of one side, as ChooseGrid lays it out: each side
// of the picture rounded to whole cells, at least one.
TGrid GridOfCells(int width, int height, int cell) {
  TGrid grid;
  grid.Columns = std::max(1, (width + cell / 2) / cell);
  grid.Rows = std::max(1, (height + cell / 2) / cell);
  grid.PieceCount = grid.Columns * grid.Rows;
  return grid;
}

std::string Pieces(int count, const TGrid& grid) {
  return std::to_string(count) + " (" + std::to_string(grid.Columns) + " x " +
         std::to_string(grid.Rows) + ")";
}

// Why the grid holds another count of pieces than asked for: the request lies
// beyond what the smallest or the largest cell gives, or whole rows and
// columns of square pieces make no grid of that count on this picture.
std::string WhyOtherPieceCount(int width, int height, int requested, const TGrid& grid) {
  const std::string asked = std::to_string(requested) + (requested == 1 ? " piece" : " pieces") +
                            " asked for: a " + std::to_string(width) + " x " +
                            std::to_string(height) + " picture ";
  const TGrid most = GridOfCells(width, height, SmallestCell);
  if (requested > most.PieceCount && grid == most)
    return asked + "takes at most " + Pieces(grid.PieceCount, grid) +
           ", at the smallest piece size of " + std::to_string(SmallestCell) + " x " +
           std::to_string(SmallestCell) + " pixels";
  const TGrid fewest = GridOfCells(width, height, LargestCell);
  if (requested < fewest.PieceCount && grid == fewest)
    return asked + "takes at least " + Pieces(grid.PieceCount, grid) +
           ", at the largest piece size of " + std::to_string(LargestCell) + " x " +
           std::to_string(LargestCell) + " pixels";
  int nearest = std::numeric_limits<int>::max();
  for (int cell = SmallestCell; cell <= LargestCell; ++cell)
    nearest = std::min(nearest, std::abs(requested - GridOfCells(width, height, cell).PieceCount));
  return asked + "is cut into " + Pieces(grid.PieceCount, grid) +
         (std::abs(requested - grid.PieceCount) == nearest
              ? ", the nearest count that rows and columns of square pieces of one size make"
              : ", in rows and columns of square pieces of one size");
}

// The launcher, marked, followed by the bundle of the player and, for a
// portable gift, of everything else it loads; for a bare gift the player.
std::vector<uint8_t> PlayerPart(const MakeJob& job) {
  if (job.Bare) return ReadWholeFile(job.Player, "player");
  std::vector<TBundleFile> files;
  if (job.Portable) {
    std::string soundFont;
    if (!job.Music.empty()) {
      soundFont = job.SoundFont;
      std::error_code error;
      if (!job.SoundFontGiven && !fs::exists(soundFont, error))
        throw ZoduError(
            "soundfont \"" + soundFont +
            "\" is not installed: install timgm6mb-soundfont or name one with --soundfont");
    }
    TPortableFiles portable = PortableFiles(job.Player, soundFont);
    for (const std::string& path : portable.Unlicensed)
      std::fprintf(stderr,
                   "zodu-tool make: warning: %s goes into the gift without its licence: no "
                   "installed package holds it\n",
                   path.c_str());
    files = std::move(portable.Files);
  }
  files.push_back({ZODU_BUNDLE_PLAYER, 0755, ReadWholeFile(job.Player, "player")});
  uint64_t unpacked = 0;
  for (const TBundleFile& file : files)
    unpacked += file.Bytes.size();
  const int level = job.Compression ? job.Compression : DefaultCompressionLevel(unpacked);
  TPackedBundle bundle = PackBundle(std::move(files), job.Portable, level);
  std::vector<uint8_t> part = MarkedLauncher(ReadWholeFile(job.Launcher, "launcher"), job.Launcher);
  part.insert(part.end(), bundle.Bytes.begin(), bundle.Bytes.end());
  return part;
}

} // namespace

int MakeCommand(const ToolArgs& args) {
  MakeJob job = ParseArguments(args);
  const TPicture picture = FitPicture(job, ReadWholeFile(job.Picture, "picture"));
  std::vector<uint8_t> midi;
  if (!job.Music.empty()) {
    midi = ReadWholeFile(job.Music, "music");
    CheckMidi(job.Music, midi);
  }
  // Offsets are unsigned 32-bit: everything before the trailer must lie below 4 GiB.
  if (midi.size() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    throw ZoduError("music \"" + job.Music + "\" exceeds 2 GiB");
  // The options' ranges are the reader's; its own check, before any packing,
  // proves the gift opens.
  TZoduTrailer trailer = job.Trailer;
  trailer.MusicLength = static_cast<int32_t>(midi.size());
  CheckZoduSettings(trailer);

  const std::vector<uint8_t> player = PlayerPart(job);
  const uint64_t pictureAt = player.size();
  const uint64_t musicAt = pictureAt + picture.Jpeg.size();
  if (musicAt + midi.size() > std::numeric_limits<uint32_t>::max())
    throw ZoduError("player, picture and music together exceed 4 GiB");
  trailer.PictureOffset = static_cast<uint32_t>(pictureAt);
  trailer.PictureLength = static_cast<uint32_t>(picture.Jpeg.size());
  // Without music the offset points where the music would begin: at the trailer.
  trailer.MusicOffset = static_cast<uint32_t>(musicAt);
  const std::vector<uint8_t> encoded = EncodeZoduTrailer(trailer);
  WriteGift(job, {player, picture.Jpeg, midi, encoded});

  if (picture.Stored != gfx::Orientation::Upright)
    std::printf("%s is stored %s (Exif orientation %d): turned upright to %d x %d\n",
                job.Picture.c_str(), StoredAs(picture.Stored), static_cast<int>(picture.Stored),
                picture.OriginalWidth, picture.OriginalHeight);
  if (picture.Width != picture.OriginalWidth || picture.Height != picture.OriginalHeight)
    std::printf("%s is %d x %d pixels, larger than a screen: scaled to %d x %d to fit %d x %d "
                "(--full-size keeps it as it is)\n",
                job.Picture.c_str(), picture.OriginalWidth, picture.OriginalHeight, picture.Width,
                picture.Height, FitWidth, FitHeight);
  if (!picture.Rewritten.empty())
    std::printf("%s is a %s JPEG: rewritten as baseline without loss (the same pixels, quicker "
                "to decode)\n",
                job.Picture.c_str(), picture.Rewritten.c_str());
  const TGrid grid =
      ChooseGrid(static_cast<uint16_t>(picture.Width), static_cast<uint16_t>(picture.Height),
                 static_cast<uint16_t>(trailer.PieceCount));
  if (grid.PieceCount != trailer.PieceCount)
    std::printf(
        "%s\n",
        WhyOtherPieceCount(picture.Width, picture.Height, trailer.PieceCount, grid).c_str());
  std::printf("wrote %s: picture %d x %d, %d piece%s (%d x %d), seed %d%s, %llu bytes, %s\n",
              job.Output.c_str(), picture.Width, picture.Height, grid.PieceCount,
              grid.PieceCount == 1 ? "" : "s", grid.Columns, grid.Rows, trailer.Seed,
              job.SeedGiven ? "" : " (drawn)",
              static_cast<unsigned long long>(musicAt + midi.size() + encoded.size()),
              job.Portable ? "portable"
              : job.Bare   ? "bare (plays where Qt 6, SDL2_mixer and FluidSynth are installed)"
                           : "lean (plays where Qt 6, SDL2_mixer and FluidSynth are installed)");
  return 0;
}
