// zodu-tool play GIFT --board WxH [--resume] [--script FILE|-] [--out DIR]: a
// scripted session of the real engine against the headless host. The gift is
// loaded and started as the main window starts it (with --resume its saved
// game is resumed when there is one; without, a new game is laid out) on a
// board of that size; then every script line is one event as the main window
// would deliver it. `state` lines print the play state as one JSON line each,
// and a last one follows the script. A line the script language does not know
// stops the run with its number.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/session.h"
#include "gfx/image_io.h"
#include "host/headless_host.h"
#include "tool/arguments.h"
#include "tool/commands.h"
#include "tool/json.h"
#include "tool/play_dialogs.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/jiginfo.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* PlayUsage =
    "usage: zodu-tool play GIFT --board WxH [--resume] [--script FILE|-] [--out DIR]";

struct PlayJob {
  std::string Gift;
  int Width = 0;
  int Height = 0;
  std::string Script; // "" for none, "-" for standard input
  std::string Out;
  bool Resume = false;
};

PlayJob ParsePlayArguments(const ToolArgs& args) {
  PlayJob job;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--")) {
      if (!job.Gift.empty()) throw ZoduError(PlayUsage);
      job.Gift = arg;
      continue;
    }
    if (arg == "--resume") {
      job.Resume = true;
      continue;
    }
    if (i + 1 >= args.size()) throw ZoduError(arg + ": a value is needed");
    const std::string& value = args[++i];
    if (arg == "--board") {
      BoardSizeOption(arg, value, job.Width, job.Height);
    } else if (arg == "--script") {
      job.Script = value;
    } else if (arg == "--out") {
      job.Out = value;
    } else {
      throw ZoduError("unknown option \"" + arg + "\"");
    }
  }
  if (job.Gift.empty() || job.Width == 0) throw ZoduError(PlayUsage);
  return job;
}

// The texts of list from shown on as a JSON array named key; shown moves to the end.
void NewTexts(JsonWriter& json, const std::string& key, const std::vector<std::string>& list,
              size_t& shown) {
  json.Key(key);
  json.BeginArray();
  for (size_t k = shown; k < list.size(); ++k)
    json.String(list[k]);
  json.EndArray();
  shown = list.size();
}

// The Cheat menu's items by the names script lines give them.
std::string CheatMenuItem(const std::string& name) {
  if (name == "Hint") return "Hint1";
  if (name == "RightWayUp") return "RightWayUp1";
  if (name == "AutoSolve") return "Solve2";
  return name;
}

// The items of the menus that carry a check mark.
constexpr std::initializer_list<const char*> CheckedItems = {
    "Toolbar",      "Statusbar",     "Picture",      "Ghostpicture", "Sound",        "Music",
    "OutlinesNone", "OutlinesPaper", "OutlinesCard", "OutlinesWood", "Shadows",      "SortByShape",
    "SortByColor",  "ShowTimer",     "ShowNum",      "Rotation",     "AllowCheating"};

const char* MusicCallName(MusicCall call) {
  switch (call) {
  case MusicCall::Start:
    return "Start";
  case MusicCall::Play:
    return "Play";
  case MusicCall::Stop:
    return "Stop";
  case MusicCall::StopAtClose:
    return "StopAtClose";
  }
  return "";
}

// The session's glides, flashes and zooms wait in virtual time: an
// auto-solve runs to its end as fast as the engine can work.
struct TSessionClock {
  TSessionClock() { InstallClock(&Clock); }
  ~TSessionClock() { InstallClock(nullptr); }
  TSessionClock(const TSessionClock&) = delete;
  TSessionClock& operator=(const TSessionClock&) = delete;
  VirtualClock Clock;
};

class PlaySession {
public:
  explicit PlaySession(const PlayJob& job)
      : FJob(job), FSession(FHost, job.Gift), FDialogs(FHost, FSession.PieceSizeChooser()) {
    // The board is the paint box, sized before the game object reads it.
    SetBoardSize(job.Width, job.Height);
    FHost.RunCommand = [this](const std::string& item) { Command(item); };
    FHost.OnProcessMessages = [this] { LetGoWhileSolving(); };
    // The session's window is the active one: the play clock runs.
    FHost.PlayWindowActive = true;
    // As the window: the gift read once it shows, the jigsaw started at once
    // (the welcome window answered as the script's queue says, OK when it is empty).
    FSession.OpenGift();
    FSession.Start(job.Resume);
    FollowBoardSize();
    Paint();
  }

  void Run(std::istream& script) {
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;)
        w.push_back(word);
      if (w.empty() || w[0].starts_with("#")) continue;
      if (!Event(w))
        throw ZoduError("line " + std::to_string(number) + ": cannot run \"" + line + "\"");
      Paint();
      // File > Exit closes the window: the farewell, the save rule, and the end of the script.
      if (FHost.CloseAsked) {
        FSession.Close();
        return;
      }
    }
  }

  std::string State() {
    const TJigInfo& info = Game().Info();
    JsonWriter json(JsonWriter::Compact);
    const Controls& c = FHost.Ctl();
    json.BeginObject();
    json.Field("SolvedCount", info.SolvedCount);
    json.Field("PieceCount", info.PieceCount);
    json.Field("CheatCount", info.CheatCount);
    json.Field("AutoSolveUsed", info.AutoSolveUsed);
    json.Field("Seconds", info.Seconds);
    json.Field("Solved", info.Solved);
    json.Field("SolvedText", Game().GetSolvedText());
    json.Field("TimerText", c.Get("TimerStatus").Caption);
    json.Field("CounterText", c.Get("SolvedStatus").Caption);
    json.Field("BoardWidth", c.Get("PaintBox1").Width);
    json.Field("BoardHeight", c.Get("PaintBox1").Height);
    json.Field("DragState", static_cast<int>(Game().DragState()));
    json.Field("NextGroupId", info.NextGroupId);
    json.Field("Scale", info.Scale);
    json.Field("Oddness", info.Oddness);
    json.Field("CutStyle", info.CutStyle);
    json.Field("Columns", info.Columns);
    json.Field("Rows", info.Rows);
    json.Field("BackColor", c.Get("MainForm").Color);
    json.Field("RightMouseAction", FSession.RightMouseAction());
    json.Field("status", c.Get("StatusLine").Caption);
    // The menus' check marks, the speed buttons held down and the windows and
    // panels shown, each as the names that are.
    auto names = [&](const char* key, std::initializer_list<const char*> items, auto is) {
      json.Key(key);
      json.BeginArray();
      for (const char* item : items)
        if (is(c.Get(item))) json.String(item);
      json.EndArray();
    };
    names("checked", CheckedItems, [](const ControlState& s) { return s.Checked; });
    names("down", {"SpeedSound", "SpeedMusic"}, [](const ControlState& s) { return s.Down; });
    names("visible", {"SpeedBar", "StatusLine", "TimerStatus", "SolvedStatus", "OverlayForm"},
          [](const ControlState& s) { return s.Visible; });
    json.Key("music");
    json.BeginArray();
    for (size_t k = FMusicShown; k < FHost.MusicCalls.size(); ++k)
      json.String(MusicCallName(FHost.MusicCalls[k]));
    json.EndArray();
    FMusicShown = FHost.MusicCalls.size();
    // What happened since the last state line.
    json.Key("sounds");
    json.BeginArray();
    for (size_t k = FSoundsShown; k < FHost.Sounds.size(); ++k)
      json.Int(FHost.Sounds[k]);
    json.EndArray();
    FSoundsShown = FHost.Sounds.size();
    NewTexts(json, "messages", FHost.Messages, FMessagesShown);
    NewTexts(json, "forms", FHost.ModalForms, FFormsShown);
    NewTexts(json, "popups", FHost.PopupsOpened, FPopupsShown);
    json.Key("trays");
    json.BeginArray();
    for (int k = 0; k < Game().TrayCount(); ++k)
      WriteJson(json, Game().Tray(k));
    json.EndArray();
    json.Key("pieces");
    json.BeginArray();
    for (int k = 0; k < Game().PieceTotal(); ++k)
      WriteJson(json, Game().Piece(k));
    json.EndArray();
    json.EndObject();
    return json.Text();
  }

private:
  // The set of keys and buttons held, as the main window's events report it.
  uint8_t ShiftState(bool shift, bool ctrl) const {
    return static_cast<uint8_t>((shift ? ssShift : 0) | (ctrl ? ssCtrl : 0) |
                                (FLeftHeld ? ssLeft : 0));
  }

  // The optional "shift" and "ctrl" words after the coordinates; false for others.
  bool Modifiers(const std::vector<std::string>& w, size_t from, bool& shift, bool& ctrl) const {
    shift = FShiftKey;
    ctrl = FCtrlKey;
    for (size_t k = from; k < w.size(); ++k) {
      if (w[k] == "shift")
        shift = true;
      else if (w[k] == "ctrl")
        ctrl = true;
      else
        return false;
    }
    return true;
  }

  bool Point(const std::vector<std::string>& w, size_t at, gfx::Point& p) const {
    if (w.size() < at + 2) return false;
    auto coordinate = [](const std::string& text, int& value) {
      const std::optional<int> n = WholeNumber(text, -99999, 99999);
      value = n.value_or(0);
      return n.has_value();
    };
    return coordinate(w[at], p.X) && coordinate(w[at + 1], p.Y);
  }

  void SetKeys(bool shift, bool ctrl) {
    FHost.ShiftDown = shift;
    FHost.CtrlDown = ctrl;
    FHost.LeftDown = FLeftHeld;
  }

  bool Event(const std::vector<std::string>& w) {
    const std::string& verb = w[0];
    gfx::Point p;
    bool shift = false, ctrl = false;
    if (verb == "down") {
      if (w.size() < 2 || !Point(w, 2, p) || !Modifiers(w, 4, shift, ctrl)) return false;
      TMouseButton button;
      if (w[1] == "left")
        button = mbLeft;
      else if (w[1] == "right")
        button = mbRight;
      else if (w[1] == "middle")
        button = mbMiddle;
      else
        return false;
      // Only the left button is held until its release; a right press is
      // over at once.
      const uint8_t held = static_cast<uint8_t>((FLeftHeld || button == mbLeft ? ssLeft : 0) |
                                                (button == mbRight ? ssRight : 0));
      if (button == mbLeft) {
        FLeftHeld = true;
        FLetGo = false;
      }
      FMousePoint = p;
      SetKeys(shift, ctrl);
      FSession.MouseDown(button, held, p.X, p.Y);
      return true;
    }
    if (verb == "move") {
      if (!Point(w, 1, p) || !Modifiers(w, 3, shift, ctrl)) return false;
      FMousePoint = p;
      SetKeys(shift, ctrl);
      FSession.MouseMove(p.X, p.Y, ShiftState(shift, ctrl));
      return true;
    }
    if (verb == "up") {
      if (w.size() != 3 || !Point(w, 1, p)) return false;
      FMousePoint = p;
      // The release of a press that auto-solve already saw let go.
      if (!FLeftHeld && FLetGo) {
        FLetGo = false;
        return true;
      }
      FLeftHeld = false;
      SetKeys(FShiftKey, FCtrlKey);
      FSession.MouseUp(mbLeft, p.X, p.Y);
      return true;
    }
    if (verb == "key") {
      if (w.size() != 3 || (w[1] != "shift" && w[1] != "ctrl") || (w[2] != "down" && w[2] != "up"))
        return false;
      (w[1] == "shift" ? FShiftKey : FCtrlKey) = w[2] == "down";
      SetKeys(FShiftKey, FCtrlKey);
      FSession.ModifiersChanged(ShiftState(FShiftKey, FCtrlKey));
      return true;
    }
    if (verb == "choose") {
      if (w.size() != 2) return false;
      FHost.PopupChoices.push_back(w[1]);
      return true;
    }
    if (verb == "answer") {
      if (w.size() != 2) return false;
      const std::string& a = w[1];
      if (a != "ok" && a != "cancel" && a != "yes" && a != "no") return false;
      FHost.Answers.push_back(a == "ok"       ? Answer::Ok
                              : a == "cancel" ? Answer::Cancel
                              : a == "yes"    ? Answer::Yes
                                              : Answer::No);
      return true;
    }
    if (verb == "cmd") {
      const std::string item = w.size() == 2 ? CheatMenuItem(w[1]) : "";
      if (!TSession::IsItem(item)) return false;
      // A disabled item cannot be clicked: nothing happens.
      Command(item);
      return true;
    }
    if (verb == "speed") {
      // The solve window's speed bar, read at every glide of auto-solve.
      const std::optional<int> n = w.size() == 2 ? WholeNumber(w[1], 1, 10) : std::nullopt;
      if (!n) return false;
      FHost.Ctl().Change("SolveDlg.SpeedBar", [&](ControlState& s) { s.Tag = *n; });
      return true;
    }
    if (verb == "dialog") return FDialogs.Queue({w.begin() + 1, w.end()});
    if (verb == "tick") {
      const std::optional<int> n =
          w.size() == 1 ? 1 : (w.size() == 2 ? WholeNumber(w[1], 0, 99999) : std::nullopt);
      if (!n) return false;
      for (int k = 0; k < *n; ++k)
        FSession.Tick();
      return true;
    }
    if (verb == "save") {
      if (w.size() != 1) return false;
      // As the close reports it: in a message box.
      try {
        Game().SaveGame();
      } catch (const ZoduError& e) {
        FHost.Message(MessageKind::Error, e.what(), MessageButtons::Ok);
      }
      return true;
    }
    if (verb == "resize") {
      if (w.size() != 3) return false;
      const std::optional<int> width = WholeNumber(w[1], 1, MaxToolBoardSide);
      const std::optional<int> height = WholeNumber(w[2], 1, MaxToolBoardSide);
      if (!width || !height) return false;
      SetBoardSize(*width, *height);
      FSession.Resize(*width, *height);
      FHost.Invalidate({0, 0, *width, *height});
      return true;
    }
    if (verb == "state") {
      if (w.size() != 1) return false;
      std::puts(State().c_str());
      return true;
    }
    if (verb == "screenshot") {
      if (w.size() != 2) return false;
      fs::path file = w[1];
      if (!FJob.Out.empty()) {
        fs::create_directories(FJob.Out);
        file = fs::path(FJob.Out) / file;
      }
      gfx::SavePng(FHost.Screen(), file.string());
      return true;
    }
    return false;
  }

  // Auto-solve joins nothing while the left button is held and waits for its
  // release between its steps; but no script step runs until the command that
  // started it returns. The script's user therefore lets go the first time
  // auto-solve looks, where the mouse last was, as a user of the window
  // would; the script's own release of that press is then no event.
  void LetGoWhileSolving() {
    if (!FLeftHeld || !Game().IsSolving()) return;
    FLeftHeld = false;
    FLetGo = true;
    SetKeys(FShiftKey, FCtrlKey);
    FSession.MouseUp(mbLeft, FMousePoint.X, FMousePoint.Y);
  }

  // A menu, speed button or popup item clicked.
  void Command(const std::string& item) { FSession.Run(item); }

  TJigsaw& Game() { return FSession.Game(); }

  // The paint box and the screen surface at a new size, as the shell sets them.
  void SetBoardSize(int width, int height) {
    FHost.Ctl().Change("PaintBox1", [&](ControlState& s) {
      s.Width = width;
      s.Height = height;
    });
    FHost.Screen().SetSize(width, height);
  }

  // What the shell's paint event does for the part of the board that was invalidated.
  void Paint() {
    const gfx::Rect area = FHost.InvalidRect;
    FHost.InvalidRect = {};
    if (area.IsEmpty()) return;
    FSession.Paint(area);
  }

  // A resumed game asks for its saved board size: the session's window takes
  // it, as far as the screen the tool stands in for allows, and the board is
  // built for the size it got, as the main window's resize does.
  void FollowBoardSize() {
    const ControlState& box = FHost.Ctl().Get("PaintBox1");
    const int width = std::clamp(box.Width, 1, MaxToolBoardSide);
    const int height = std::clamp(box.Height, 1, MaxToolBoardSide);
    if (width == FHost.Screen().Width() && height == FHost.Screen().Height()) return;
    SetBoardSize(width, height);
    FSession.Resize(width, height);
    FHost.Invalidate({0, 0, width, height});
  }

  TSessionClock FClock;
  HeadlessHost FHost;
  PlayJob FJob;
  TSession FSession;
  TScriptedDialogs FDialogs;
  bool FLeftHeld = false;
  // The left button was let go while auto-solve ran (LetGoWhileSolving).
  bool FLetGo = false;
  gfx::Point FMousePoint;
  bool FShiftKey = false, FCtrlKey = false;
  size_t FSoundsShown = 0, FMessagesShown = 0, FFormsShown = 0, FPopupsShown = 0;
  size_t FMusicShown = 0;
};

} // namespace

int PlayCommand(const ToolArgs& args) {
  const PlayJob job = ParsePlayArguments(args);
  PlaySession session(job);
  if (job.Script == "-") {
    session.Run(std::cin);
  } else if (!job.Script.empty()) {
    std::ifstream script(job.Script);
    if (!script) throw ZoduError("cannot read the script \"" + job.Script + "\"");
    session.Run(script);
  }
  std::puts(session.State().c_str());
  return 0;
}
