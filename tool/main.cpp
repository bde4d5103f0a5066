// zodu-tool: the gift maker's and tester's companion. Headless: it links the
// same engine as the player and talks JSON on stdout. --help, -h and help
// COMMAND print a command's help wherever they stand; errors are one line on
// stderr and the exit codes of tool/help.h.
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <system_error>

#include "tool/commands.h"
#include "tool/help.h"
#include "util/error.h"

namespace {

const std::map<std::string, int (*)(const ToolArgs&)> Commands = {
    {"make", MakeCommand},        {"info", InfoCommand}, {"cut", CutCommand},
    {"new-game", NewGameCommand}, {"play", PlayCommand},
};

bool AsksForHelp(const ToolArgs& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return true;
  return false;
}

int Help(const std::string& command) {
  if (command.empty()) {
    std::fputs(ToolHelp().c_str(), stdout);
    return ExitDone;
  }
  const char* text = CommandHelp(command);
  if (!text) {
    std::fprintf(stderr, "zodu-tool: unknown command '%s'\n%s", command.c_str(),
                 ToolHelp().c_str());
    return ExitUsage;
  }
  std::fputs(text, stdout);
  return ExitDone;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(ToolHelp().c_str(), stderr);
    return ExitUsage;
  }
  const std::string name = argv[1];
  const ToolArgs args(argv + 2, argv + argc);
  if (name == "--version") {
    std::printf("zodu-tool %s\n", ZODU_VERSION);
    return ExitDone;
  }
  if (name == "--help" || name == "-h") return Help("");
  if (name == "help" && args.size() > 1) {
    std::fputs("usage: zodu-tool help [COMMAND]\n", stderr);
    return ExitUsage;
  }
  if (name == "help") return Help(args.empty() ? "" : args[0]);
  auto command = Commands.find(name);
  if (command == Commands.end()) {
    std::fprintf(stderr, "zodu-tool: unknown command '%s'\n%s", name.c_str(), ToolHelp().c_str());
    return ExitUsage;
  }
  if (AsksForHelp(args)) return Help(name);
  try {
    return command->second(args);
  } catch (const ZoduError& e) {
    std::fprintf(stderr, "zodu-tool %s: %s\n", name.c_str(), e.what());
    return ExitFailed;
  } catch (const std::bad_alloc& e) {
    std::fprintf(stderr, "zodu-tool %s: %s\n", name.c_str(), ErrorText(e, "go on").c_str());
    return ExitFailed;
  } catch (const std::system_error& e) {
    // A file or folder the system refused.
    std::fprintf(stderr, "zodu-tool %s: %s\n", name.c_str(), e.what());
    return ExitFailed;
  } catch (const std::exception& e) {
    // Anything else is a fault of the tool's own, not of what it was given.
    std::fprintf(stderr, "zodu-tool %s: a fault of the program's own: %s\n", name.c_str(),
                 e.what());
    return ExitFault;
  }
}
