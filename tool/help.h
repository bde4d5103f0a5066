// The help of zodu-tool: for each command a usage line, every option and an
// example (what --help, -h and help COMMAND print), the overview of all
// commands, and the exit codes the manual page documents too.
#pragma once
#include <string>

// Exit codes of zodu-tool.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1; // a refused option or file, a failed read or write
inline constexpr int ExitUsage = 2;  // no command, or one the tool does not know
inline constexpr int ExitFault = 70; // a fault of the tool's own (a broken internal check)

// The full help of a command; nullptr for a name the tool does not know.
const char* CommandHelp(const std::string& command);
// The usage line and the list of commands.
std::string ToolHelp();
