// The gift loader extracts the music as the player would; a tool command is
// the shell there, so it deletes the file again when it is done, as the main
// window does at its end.
#pragma once
#include <filesystem>
#include <system_error>

#include "host/host.h"

struct MusicFileRemover {
  Host& TheHost;
  ~MusicFileRemover() {
    std::error_code ignored;
    if (!TheHost.MusicFile.empty()) std::filesystem::remove(TheHost.MusicFile, ignored);
  }
};
