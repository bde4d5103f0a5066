// The subcommands of zodu-tool. Each takes its own arguments (without the
// subcommand name), writes JSON or files, and returns the process exit code;
// errors travel as ZoduError and become one line on stderr.
#pragma once
#include <string>
#include <vector>

using ToolArgs = std::vector<std::string>;

int MakeCommand(const ToolArgs& args);
int InfoCommand(const ToolArgs& args);
int CutCommand(const ToolArgs& args);
int NewGameCommand(const ToolArgs& args);
int PlayCommand(const ToolArgs& args);
