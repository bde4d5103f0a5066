// zodu-tool info GIFT: loads the gift as the player does and prints its
// trailer and the jigsaw description the loader filled, as JSON.
#include <cstdio>
#include <filesystem>

#include "game/jigsaw.h"
#include "host/headless_host.h"
#include "tool/commands.h"
#include "tool/json.h"
#include "tool/music_file.h"
#include "util/error.h"
#include "util/jiginfo.h"

namespace {


} // namespace

int InfoCommand(const ToolArgs& args) {
  if (args.size() != 1 || args[0].starts_with("-")) throw ZoduError("usage: zodu-tool info GIFT");
  HeadlessHost host;
  MusicFileRemover remover{host};
  TJigsaw jigsaw(host, args[0]);
  jigsaw.LoadZodu();

  JsonWriter json;
  json.BeginObject();
  json.Key("trailer");
  WriteJson(json, jigsaw.Trailer());
  json.Key("jiginfo");
  WriteJson(json, JigInfo);
  json.EndObject();
  std::fputs(json.Text().c_str(), stdout);
  return 0;
}
