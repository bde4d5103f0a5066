// zodu-tool play GIFT --board WxH [--script FILE|-] [--out DIR]: a scripted
// session of the real engine against the headless host. The gift is loaded,
// cut and laid out as a new game on a board of that size; then every script
// line is one event as the main window would deliver it. `state` lines print
// the play state as one JSON line each, and a last one follows the script.
// A line the script language does not know stops the run with its number.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "game/commands.h"
#include "game/jigsaw.h"
#include "gfx/image_io.h"
#include "host/headless_host.h"
#include "tool/commands.h"
#include "tool/json.h"
#include "tool/music_file.h"
#include "util/error.h"
#include "util/jiginfo.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* PlayUsage =
    "usage: zodu-tool play GIFT --board WxH [--script FILE|-] [--out DIR]";

struct PlayJob {
  std::string Gift;
  int Width = 0;
  int Height = 0;
  std::string Script; // "" for none, "-" for standard input
  std::string Out;
};

// A whole number of at most five digits, -1 for anything else.
int Number(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stoi(text);
}

// A side of 1 .. 32767 pixels, the range of the board's 16-bit sizes; 0 for anything else.
int Side(const std::string& text) {
  const int value = Number(text);
  return value >= 1 && value <= 32767 ? value : 0;
}

PlayJob ParsePlayArguments(const ToolArgs& args) {
  PlayJob job;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--")) {
      if (!job.Gift.empty()) throw ZoduError(PlayUsage);
      job.Gift = arg;
      continue;
    }
    if (i + 1 >= args.size()) throw ZoduError(arg + ": a value is needed");
    const std::string& value = args[++i];
    if (arg == "--board") {
      const size_t x = value.find('x');
      if (x != std::string::npos) {
        job.Width = Side(value.substr(0, x));
        job.Height = Side(value.substr(x + 1));
      }
      if (job.Width == 0 || job.Height == 0)
        throw ZoduError("--board: expected WxH with sides from 1 to 32767, got \"" + value + "\"");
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


// One JSON object on one line, fields in the order given.
class JsonLine {
public:
  template <class T>
  requires(std::is_integral_v<T> &&
           !std::is_same_v<T, bool>) JsonLine& Field(const std::string& key, T value) {
    return Raw(key, std::to_string(value));
  }
  JsonLine& Field(const std::string& key, bool value) { return Raw(key, value ? "true" : "false"); }
  JsonLine& Field(const std::string& key, const std::string& value) {
    return Raw(key, JsonQuote(value));
  }
  JsonLine& Raw(const std::string& key, const std::string& json) {
    FText += (FText.empty() ? "{" : ",") + JsonQuote(key) + ":" + json;
    return *this;
  }
  std::string Text() const { return (FText.empty() ? "{" : FText) + "}"; }

private:
  std::string FText;
};

template <class T, class F> std::string JsonArray(const std::vector<T>& items, F&& each) {
  std::string out = "[";
  for (size_t k = 0; k < items.size(); ++k)
    out += (k ? "," : "") + each(items[k]);
  return out + "]";
}

class PlaySession {
public:
  explicit PlaySession(const PlayJob& job) : FRemover{FHost}, FJob(job), FJigsaw(FHost, job.Gift) {
    // The board is the paint box, sized before the game object reads it.
    SetBoardSize(job.Width, job.Height);
    FHost.RunCommand = [this](const std::string& item) { RunBoardCommand(FJigsaw, item); };
    FJigsaw.LoadZodu();
    FJigsaw.BuildPuzzle();
    FJigsaw.StartNewLayout();
    FJigsaw.SetState(gsPlaying);
    // As the main window's start: the board built for its size, then painted.
    FJigsaw.ResizeBoard(job.Width, job.Height, true);
    FJigsaw.RepaintRect({0, 0, job.Width, job.Height});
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
    }
  }

  std::string State() {
    JsonLine json;
    json.Field("SolvedCount", JigInfo.SolvedCount)
        .Field("PieceCount", JigInfo.PieceCount)
        .Field("CheatCount", JigInfo.CheatCount)
        .Field("Seconds", JigInfo.Seconds)
        .Field("Solved", JigInfo.Solved)
        .Field("DragState", static_cast<int>(FJigsaw.DragState()))
        .Field("NextGroupId", JigInfo.NextGroupId)
        .Field("status", FHost.Ctl().Get("StatusLine").Caption);
    const std::vector<int> sounds(FHost.Sounds.begin() + static_cast<long>(FSoundsShown),
                                  FHost.Sounds.end());
    const std::vector<std::string> messages(
        FHost.Messages.begin() + static_cast<long>(FMessagesShown), FHost.Messages.end());
    FSoundsShown = FHost.Sounds.size();
    FMessagesShown = FHost.Messages.size();
    json.Raw("sounds", JsonArray(sounds, [](int s) { return std::to_string(s); }));
    json.Raw("messages", JsonArray(messages, [](const std::string& m) { return JsonQuote(m); }));
    std::vector<const TFormPiece*> pieces;
    for (int k = 0; k < FJigsaw.PieceTotal(); ++k)
      pieces.push_back(&FJigsaw.Piece(k));
    json.Raw("pieces", JsonArray(pieces, [](const TFormPiece* p) {
               return JsonLine()
                   .Field("Index", p->Index)
                   .Field("Left", p->Left)
                   .Field("Top", p->Top)
                   .Field("Group", p->Group)
                   .Field("Rotation", p->Rotation)
                   .Field("Width", p->Width)
                   .Field("Height", p->Height)
                   .Field("Joined", p->Joined)
                   .Field("Placed", p->Placed)
                   .Field("Surrounded", p->Surrounded)
                   .Field("Tray", p->Tray)
                   .Field("Hidden", p->Hidden)
                   .Text();
             }));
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
      const bool negative = text.starts_with("-");
      const int n = Number(negative ? text.substr(1) : text);
      value = negative ? -n : n;
      return n >= 0;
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
      // A press while the other of the left and right buttons is down is
      // not passed on; only the left button is held until its release.
      const bool both = button == mbRight && FLeftHeld;
      if (button == mbLeft) FLeftHeld = true;
      SetKeys(shift, ctrl);
      if (!both) FJigsaw.MouseDown(button, p.X, p.Y, 0);
      return true;
    }
    if (verb == "move") {
      if (!Point(w, 1, p) || !Modifiers(w, 3, shift, ctrl)) return false;
      SetKeys(shift, ctrl);
      FJigsaw.MouseMove(p.X, p.Y);
      const uint8_t state = ShiftState(shift, ctrl);
      if (state != FLastShift) FJigsaw.ShowModifierHint(state, 0);
      FLastShift = state;
      return true;
    }
    if (verb == "up") {
      if (w.size() != 3 || !Point(w, 1, p)) return false;
      FLeftHeld = false;
      SetKeys(FShiftKey, FCtrlKey);
      FJigsaw.MouseUp(p.X, p.Y);
      return true;
    }
    if (verb == "key") {
      if (w.size() != 3 || (w[1] != "shift" && w[1] != "ctrl") || (w[2] != "down" && w[2] != "up"))
        return false;
      (w[1] == "shift" ? FShiftKey : FCtrlKey) = w[2] == "down";
      SetKeys(FShiftKey, FCtrlKey);
      FJigsaw.ShowModifierHint(ShiftState(FShiftKey, FCtrlKey), 0);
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
      if (w.size() != 2 || !HasBoardCommand(w[1])) return false;
      // A disabled item cannot be clicked: nothing happens.
      RunBoardCommand(FJigsaw, w[1]);
      return true;
    }
    if (verb == "tick") {
      const int n = w.size() == 1 ? 1 : (w.size() == 2 ? Number(w[1]) : -1);
      // FIXME: each tick runs the play loop's TimerTick (the solved counter,
      // the clock and the completion check) once the game object has it; the
      // main window's timer has nothing else to run in play.
      return n >= 0;
    }
    if (verb == "resize") {
      const int width = w.size() == 3 ? Side(w[1]) : 0, height = w.size() == 3 ? Side(w[2]) : 0;
      if (width == 0 || height == 0) return false;
      SetBoardSize(width, height);
      FJigsaw.ResizeBoard(width, height, true);
      FHost.Invalidate({0, 0, width, height});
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
    FJigsaw.PaintBoard(true, area, [this] { FJigsaw.Recut(JigInfo.Scale); });
  }

  HeadlessHost FHost;
  MusicFileRemover FRemover;
  PlayJob FJob;
  TJigsaw FJigsaw;
  bool FLeftHeld = false;
  bool FShiftKey = false, FCtrlKey = false;
  uint8_t FLastShift = 0;
  size_t FSoundsShown = 0, FMessagesShown = 0;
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
