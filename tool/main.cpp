// zodu-tool: the gift maker's and tester's companion. Headless: it links the
// same engine as the player and talks JSON on stdout.
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#include "tool/commands.h"

namespace {

const std::map<std::string, int (*)(const ToolArgs&)> Commands = {
    {"make", MakeCommand},
    {"info", InfoCommand},
    {"cut", CutCommand},
    {"new-game", NewGameCommand},
    {"play", PlayCommand},
};

void Usage() {
  std::fprintf(stderr, "usage: zodu-tool <command> [options]\ncommands:");
  for (const auto& [name, run] : Commands) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  auto command = Commands.find(argv[1]);
  if (command == Commands.end()) {
    std::fprintf(stderr, "zodu-tool: unknown command '%s'\n", argv[1]);
    Usage();
    return 2;
  }
  try {
    return command->second(ToolArgs(argv + 2, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zodu-tool %s: %s\n", argv[1], e.what());
    return 1;
  }
}
