// zodu-tool info [--raw] FILE: for a gift, loads it as the player does and
// prints its trailer, the jigsaw description the loader filled and, for a
// gift that starts with a launcher, its player bundle, as JSON. A file that
// is no gift and whose name ends in ".sav" is read as a saved game instead and
// printed section by section; a damaged one is an error with its reason.
// Reserved fields whose bytes are all zero are printed only with --raw.
#include <cstdio>
#include <filesystem>

#include "board/boxes.h"
#include "game/jigsaw.h"
#include "game/saved_game.h"
#include "game/zodu_file.h"
#include "host/headless_host.h"
#include "tool/bundle.h"
#include "tool/commands.h"
#include "tool/json.h"
#include "util/error.h"
#include "util/jiginfo.h"

namespace {

// The largest file a saved game can be: 65535 pieces and as many trays.
constexpr uint64_t MaxSavedGameSize =
    JigInfoSize + JigStateSize +
    65535ull * (PieceRecordASize + PieceRecordBSize + PieceRecordCSize) +
    65535ull * SavedTrayRecordSize + SavedOptionsSize;

bool IsGift(const std::string& path) {
  try {
    GiftFile(path).ReadTrailer();
    return true;
  } catch (const ZoduError&) {
    return false;
  }
}

void WritePieces(JsonWriter& json, const std::vector<TSavedPiece>& pieces) {
  json.BeginArray();
  for (size_t k = 0; k < pieces.size(); ++k) {
    const TSavedPiece& p = pieces[k];
    json.BeginObject();
    json.Field("Index", static_cast<int64_t>(k));
    json.Field("HomeX", p.HomeX);
    json.Field("HomeY", p.HomeY);
    json.Field("Width", p.Width);
    json.Field("Height", p.Height);
    json.Field("ColorKey", p.ColorKey);
    json.Field("RelX", p.RelX);
    json.Field("RelY", p.RelY);
    json.Field("Group", p.Group);
    json.Field("RandomKey", p.RandomKey);
    json.Field("Rotation", p.Rotation);
    json.Field("Joined", p.Joined);
    json.Field("Surrounded", p.Surrounded);
    json.Field("Placed", p.Placed);
    json.Field("Tray", p.Tray);
    json.EndObject();
  }
  json.EndArray();
}

void WriteTrays(JsonWriter& json, std::span<const uint8_t> records) {
  json.BeginArray();
  for (size_t at = 0; at + SavedTrayRecordSize <= records.size(); at += SavedTrayRecordSize) {
    const TSavedTray t = DecodeTray(records.subspan(at, SavedTrayRecordSize));
    json.BeginObject();
    json.Field("Number", t.Number);
    json.Field("Left", t.Left);
    json.Field("Top", t.Top);
    json.Field("Width", t.Width);
    json.Field("Height", t.Height);
    json.Field("Stamp", t.Stamp);
    json.Field("Color", t.Color);
    json.Field("Open", t.Open);
    json.Field("Description", AnsiToUtf8(t.Description));
    json.EndObject();
  }
  json.EndArray();
}

// The options section as it stands, whatever its end mark; null when short.
void WriteOptions(JsonWriter& json, std::span<const uint8_t> bytes) {
  const std::optional<TSavedOptions> o = DecodeOptions(bytes);
  if (!o) return json.Null();
  json.BeginObject();
  json.Field("ShowShadows", o->ShowShadows);
  json.Field("AllowRotation", o->AllowRotation);
  json.Field("AllowCheats", o->AllowCheats);
  json.Field("SoundOn", o->SoundOn);
  json.Field("Music", o->Music);
  json.Field("OutlineStyle", o->OutlineStyle);
  json.Field("GhostPicture", o->GhostPicture);
  json.Field("SnapDivisor", o->SnapDivisor);
  json.Field("BoardWidth", o->BoardWidth);
  json.Field("BoardHeight", o->BoardHeight);
  json.Field("EndMark", o->EndMark);
  json.EndObject();
}

int PrintSavedGame(const std::string& path, bool raw) {
  // The gift's reader takes any regular file, and never blocks on a FIFO.
  const GiftFile file(path);
  const std::string cannot = "The saved game " + path + " cannot be read: ";
  if (file.Size() > MaxSavedGameSize) throw ZoduError(cannot + "the file is too large");
  TSavedGame game;
  try {
    game = ParseSavedGame(file.Read(0, static_cast<size_t>(file.Size())));
  } catch (const ZoduError& e) {
    throw ZoduError(cannot + e.what());
  }

  JsonWriter json;
  json.BeginObject();
  json.Key("jiginfo");
  WriteJson(json, game.Info, raw);
  json.Key("jigstate");
  if (game.HasState)
    WriteJson(json, game.State, raw);
  else
    json.Null();
  json.Key("pieces");
  WritePieces(json, game.Pieces);
  json.Key("trays");
  WriteTrays(json, game.TrayRecords);
  json.Key("options");
  WriteOptions(json, game.Options);
  json.EndObject();
  std::fputs(json.Text().c_str(), stdout);
  return 0;
}

} // namespace

void WriteBundle(JsonWriter& json, const std::string& path) {
  const std::optional<TBundleHeader> bundle = FindBundle(GiftFile(path));
  if (!bundle) return;
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(bundle->Key));
  json.Key("player");
  json.BeginObject();
  json.Field("Portable", bundle->Portable);
  json.Field("LauncherBytes", static_cast<int64_t>(bundle->At));
  json.Field("BundleBytes", static_cast<int64_t>(bundle->PackedBytes));
  json.Field("UnpackedBytes", static_cast<int64_t>(bundle->UnpackedBytes));
  json.Field("Key", key);
  json.EndObject();
}

int InfoCommand(const ToolArgs& args) {
  const bool raw = !args.empty() && args[0] == "--raw";
  const std::string path = args.size() == (raw ? 2u : 1u) ? args.back() : "";
  if (path.empty() || path.starts_with("-"))
    throw ZoduError("usage: zodu-tool info [--raw] GIFT|SAVE");
  // The gift's own check comes first: a gift keeps its meaning whatever its name.
  if (!IsGift(path) && path.ends_with(".sav")) return PrintSavedGame(path, raw);

  HeadlessHost host;
  TJigsaw jigsaw(host, path);
  jigsaw.LoadZodu();

  JsonWriter json;
  json.BeginObject();
  json.Key("trailer");
  WriteJson(json, jigsaw.Trailer(), raw);
  json.Key("jiginfo");
  WriteJson(json, jigsaw.Info(), raw);
  WriteBundle(json, path);
  json.EndObject();
  std::fputs(json.Text().c_str(), stdout);
  return 0;
}
