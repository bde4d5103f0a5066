// zodu-tool cut GIFT [--scale PCT] [--style 1..6] [--oddness 0..10]
// [--generator current|old] --out DIR: cuts the gift's picture as puzzle
// generation does and writes the cut's products into DIR (the picture, both
// maps, the masks, the image sheet) with cut.json, which it also prints.
#include <cstdio>
#include <filesystem>
#include <optional>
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

constexpr const char* CutUsage =
    "usage: zodu-tool cut GIFT [--scale PCT] [--style 1..6] [--oddness 0..10] "
    "[--generator current|old] --out DIR";

struct CutJob {
  std::string Gift;
  int Scale = 100;
  std::optional<int> Style;
  std::optional<int> Oddness;
  bool OldGenerator = false;
  std::string Out;
};

CutJob ParseCutArguments(const ToolArgs& args) {
  CutJob job;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--")) {
      if (!job.Gift.empty()) throw ZoduError(CutUsage);
      job.Gift = arg;
      continue;
    }
    if (i + 1 >= args.size()) throw ZoduError(arg + ": a value is needed");
    const std::string& value = args[++i];
    if (arg == "--scale")
      job.Scale = NumberOption(arg, value, 1, 1000);
    else if (arg == "--style")
      job.Style = NumberOption(arg, value, 1, 6);
    else if (arg == "--oddness")
      job.Oddness = NumberOption(arg, value, 0, 10);
    else if (arg == "--generator" && (value == "current" || value == "old"))
      job.OldGenerator = value == "old";
    else if (arg == "--generator")
      throw ZoduError("--generator: expected current or old, got \"" + value + "\"");
    else if (arg == "--out")
      job.Out = value;
    else
      throw ZoduError("unknown option \"" + arg + "\"");
  }
  if (job.Gift.empty() || job.Out.empty()) throw ZoduError(CutUsage);
  return job;
}

std::string CutJson(TJigsaw& jigsaw, uint32_t randomState) {
  const TJigInfo& info = jigsaw.Info();
  JsonWriter json;
  json.BeginObject();
  json.Field("Columns", info.Columns);
  json.Field("Rows", info.Rows);
  json.Field("PieceCount", info.PieceCount);
  json.Field("PictureWidth", info.PictureWidth);
  json.Field("PictureHeight", info.PictureHeight);
  json.Field("ScaledWidth", info.ScaledWidth);
  json.Field("ScaledHeight", info.ScaledHeight);
  json.Field("CellSize", info.CellSize);
  json.Field("PieceExtent", info.PieceExtent);
  json.Field("SheetWidth", info.SheetWidth);
  json.Field("SheetHeight", info.SheetHeight);
  json.Field("MaskBytes", info.MaskBytes);
  json.Key("RandomState");
  json.Int(randomState);
  json.Key("pieces");
  json.BeginArray();
  for (int k = 0; k < jigsaw.PieceTotal(); ++k)
    WriteJson(json, jigsaw.Piece(k));
  json.EndArray();
  json.EndObject();
  return json.Text();
}

} // namespace

int CutCommand(const ToolArgs& args) {
  const CutJob job = ParseCutArguments(args);
  HeadlessHost host;
  TJigsaw jigsaw(host, job.Gift);
  jigsaw.LoadZodu();
  if (job.Style || job.Oddness)
    jigsaw.SetCutOptions(job.Oddness.value_or(jigsaw.Info().Oddness),
                         job.Style.value_or(jigsaw.Info().CutStyle));
  jigsaw.ForceOldGenerator(job.OldGenerator);
  TCutSnapshots maps;
  jigsaw.KeepCutMaps(&maps);
  jigsaw.BuildPuzzle();
  if (job.Scale != 100) jigsaw.RecutPieces(job.Scale);
  jigsaw.KeepCutMaps(nullptr);
  const uint32_t randomState = RandomState;

  namespace fs = std::filesystem;
  const fs::path out(job.Out);
  fs::create_directories(out);
  gfx::SavePpm(gfx::Widened(jigsaw.FullPicture()), (out / "picture.ppm").string());
  gfx::WriteFileBytes((out / "piecemap.raw").string(), maps.PieceMap);
  gfx::WriteFileBytes((out / "workmap.raw").string(), maps.WorkMap);
  gfx::WriteFileBytes((out / "masks.raw").string(), jigsaw.MaskBuffer());
  gfx::SavePng(gfx::Widened(jigsaw.ImageSheet()), (out / "sheet.png").string());
  const std::string text = CutJson(jigsaw, randomState);
  gfx::WriteFileBytes((out / "cut.json").string(),
                      {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  std::fputs(text.c_str(), stdout);
  return 0;
}
