// zodu-tool new-game GIFT --board WxH [--png FILE]: loads and cuts the gift as
// the player does, lays out a new game on a board of that size, switches into
// play and builds the board; prints the description, the random state and
// every piece's layout as JSON, and with --png writes what the board shows.
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/jigsaw.h"
#include "gfx/image_io.h"
#include "host/headless_host.h"
#include "tool/arguments.h"
#include "tool/commands.h"
#include "tool/json.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/random.h"

namespace {

constexpr const char* NewGameUsage = "usage: zodu-tool new-game GIFT --board WxH [--png FILE]";

struct NewGameJob {
  std::string Gift;
  int Width = 0;
  int Height = 0;
  std::string Png;
};

NewGameJob ParseNewGameArguments(const ToolArgs& args) {
  NewGameJob job;
  bool boardGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--")) {
      if (!job.Gift.empty()) throw ZoduError(NewGameUsage);
      job.Gift = arg;
      continue;
    }
    if (i + 1 >= args.size()) throw ZoduError(arg + ": a value is needed");
    const std::string& value = args[++i];
    if (arg == "--board") {
      BoardSizeOption(arg, value, job.Width, job.Height);
      boardGiven = true;
    } else if (arg == "--png") {
      job.Png = value;
    } else {
      throw ZoduError("unknown option \"" + arg + "\"");
    }
  }
  if (job.Gift.empty() || !boardGiven) throw ZoduError(NewGameUsage);
  return job;
}

std::string NewGameJson(TJigsaw& jigsaw) {
  JsonWriter json;
  json.BeginObject();
  json.Key("jiginfo");
  WriteJson(json, jigsaw.Info());
  json.Key("RandomState");
  json.Int(RandomState);
  json.Field("NextGroupId", jigsaw.Info().NextGroupId);
  json.Key("pieces");
  json.BeginArray();
  for (int k = 0; k < jigsaw.PieceTotal(); ++k)
    WriteJson(json, jigsaw.Piece(k));
  json.EndArray();
  json.EndObject();
  return json.Text();
}

} // namespace

int NewGameCommand(const ToolArgs& args) {
  const NewGameJob job = ParseNewGameArguments(args);
  HeadlessHost host;
  // The board is the paint box, sized before the game object reads it.
  host.Ctl().Change("PaintBox1", [&](ControlState& s) {
    s.Width = job.Width;
    s.Height = job.Height;
  });
  host.Screen().SetSize(job.Width, job.Height);
  TJigsaw jigsaw(host, job.Gift);
  jigsaw.LoadZodu();
  // Always a new layout, whatever saved game lies beside the gift.
  jigsaw.StartJigsaw(false);

  if (!job.Png.empty()) gfx::SavePng(host.Screen(), job.Png);
  std::fputs(NewGameJson(jigsaw).c_str(), stdout);
  return 0;
}
