// Running zodu-tool from the tool tests through the shell, as a user would:
// arguments quoted, output files read back whole.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// An argument for the shell, quoted whole (a quote inside is closed, escaped and reopened).
inline std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// zodu-tool with args in work, input (when given) on its standard input, its
// output in work's stdout.txt and stderr.txt; its exit status, -1 when it did not exit.
inline int RunTool(const std::filesystem::path& work, const std::vector<std::string>& args,
                   const std::string& input = "") {
  std::string command = "cd " + Quote(work.string()) + " && ";
  if (!input.empty()) command += "printf '%s' " + Quote(input) + " | ";
  // The user's saved-games folder is the test's own.
  command += "XDG_DATA_HOME=" + Quote((work / "user-data").string()) + " ";
  command += Quote(ZODU_TOOL_PATH);
  for (const std::string& arg : args)
    command += " " + Quote(arg);
  command += " > " + Quote((work / "stdout.txt").string()) + " 2> " +
             Quote((work / "stderr.txt").string());
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
