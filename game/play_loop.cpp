// The play loop: the once-a-second tick with the solved counter, the clock,
// the playing time and the completion; the result texts of the
// congratulations and about-this-jigsaw windows.
#include <cctype>
#include <climits>
#include <cstdio>
#include <ctime>

#include "game/jigsaw.h"
#include "gfx/text.h"
#include "host/host.h"
#include "util/jiginfo.h"

namespace {

std::string Printed(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// What the cheats used add to a result text.
std::string CheatSuffix(const TJigInfo& info) {
  if (info.AutoSolveUsed) return ".  You used Auto-solve!";
  if (info.CheatCount == 0) return " without cheating!";
  if (info.CheatCount == 1) return " by cheating once!";
  return " by cheating " + Printed("%d times!", info.CheatCount);
}

// The clock reads hours, minutes and seconds with the time separator. A
// count-down past its limit (a resumed game may switch one on) reads as the
// time over, behind a minus sign.
std::string ClockText(int64_t t) {
  const char* sign = t < 0 ? "-" : "";
  if (t < 0) t = -t;
  return Printed("%s%.2lld:%.2lld:%.2lld", sign, static_cast<long long>(t / 3600),
                 static_cast<long long>(t % 3600 / 60), static_cast<long long>(t % 60));
}

// The major version a gift of each format version was made by.
int ExpectedMajorVersion(int formatVersion) {
  static constexpr int Expected[] = {1, -1, 2, 3, 4};
  return Expected[formatVersion - 1];
}

// " (as vN)" when the gift's version text names another major version than
// its format version was made by.
std::string VersionNote(const TJigInfo& info) {
  const int format = info.FormatVersion;
  if (format < 1 || format > 5) return "";
  const std::string& version = info.Version;
  const char second = version.size() >= 2
                          ? static_cast<char>(std::tolower(static_cast<unsigned char>(version[1])))
                          : 0;
  const int digit = second >= '0' && second <= '9' ? second - '0' : 0;
  const int expected = ExpectedMajorVersion(format);
  return digit == expected ? "" : Printed(" (as v%d)", expected);
}

// A date stored as days since 1899-12-30 in the locale's short form.
std::string ShortDate(double days) {
  if (!(days > -693593.0 && days < 2958466.0)) return ""; // outside years 1 to 9999
  // Civil date from a day count (days since 1970-01-01).
  int64_t z = static_cast<int64_t>(days) - 25569 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  std::tm tm{};
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  char text[64];
  return std::strftime(text, sizeof text, "%x", &tm) ? text : "";
}

} // namespace

std::string TJigsaw::GetSolvedText() const {
  return Printed("You solved all %d pieces in %d minutes and %d seconds", FJigInfo.PieceCount,
                 FJigInfo.Seconds / 60, FJigInfo.Seconds % 60) +
         CheatSuffix(FJigInfo);
}

void TJigsaw::FillAboutJigsaw() {
  Controls& c = FHost.Ctl();
  const std::string a = "AboutJigDlg.";
  c.SetCaption(a + "TitleName", AnsiToUtf8(FJigInfo.Title));
  c.SetCaption(a + "CreatorName", AnsiToUtf8(FJigInfo.Creator));
  c.SetCaption(a + "PuzzleStats",
               Printed("%d pieces %dx%d, (%dx%d)", FJigInfo.PieceCount, FJigInfo.Columns,
                       FJigInfo.Rows, FJigInfo.PictureWidth, FJigInfo.PictureHeight));
  c.SetCaption(a + "CreationStats", "Created " + ShortDate(FJigInfo.Created) + " by version " +
                                        AnsiToUtf8(FJigInfo.Version) + " " + VersionNote(FJigInfo));
  c.SetCaption(a + "JigStatus", Printed("You have solved %d out of %d pieces", FJigInfo.SolvedCount,
                                        FJigInfo.PieceCount) +
                                    CheatSuffix(FJigInfo));
  if (FJigInfo.ShowInfoText) c.SetCaption(a + "Memo1", AnsiToUtf8(FJigInfo.InfoText));
}

void TJigsaw::TimerTick() {
  if (FGameState != gsPlaying) return;
  Controls& c = FHost.Ctl();
  if (c.Checked("ShowNum"))
    c.SetCaption("SolvedStatus",
                 Printed("Solved %d of %d", FJigInfo.SolvedCount, FJigInfo.PieceCount));

  if (c.Checked("ShowTimer")) {
    int64_t t = FJigInfo.Seconds;
    if (FJigState.TimerMode) {
      if (FJigState.FixedTime) t = FJigState.TimeLimit;
      if (FJigState.CountDown) t = int64_t{FJigState.TimeLimit} - t;
    }
    const std::string text = ClockText(t);
    const gfx::TextSize size = gfx::MeasureText(text, gfx::Font{"Arial", -15, 0});
    c.Change("TimerStatus", [&](ControlState& s) {
      s.Alignment = FJigState.TimerMode ? taRightJustify : taCenter;
      // Without a text renderer nothing measures; the designed width stays.
      if (size.Width > 0) s.Width = size.Width;
      s.Caption = text;
    });
  }

  // Auto-solve keeps the clock going while the player is in another program.
  const bool running = FHost.IsPlayWindowActive() || (FSolving && !FHost.IsApplicationActive());
  if (!FJigInfo.Solved && running && FJigInfo.Seconds < INT32_MAX) ++FJigInfo.Seconds;

  if (!FJoinPending) return;
  // Cleared before any window opens: the ticks that arrive while the
  // congratulations are shown find nothing more to do.
  FJoinPending = false;
  FJigInfo.Solved = true;
  for (int k = 0; k < PieceTotal(); ++k)
    if (Piece(k).Group != Piece(0).Group) FJigInfo.Solved = false;
  if (!FJigInfo.Solved) return;
  PlaySound(2);
  c.SetCaption("CongratsDlg.JigStatus", GetSolvedText());
  FHost.ShowModal("CongratsDlg");
  FHost.ShowModal("ZoomForm");
}
