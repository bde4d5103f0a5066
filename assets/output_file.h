// Writing a generated asset for the build. It guarantees that a file at the
// target path is always complete: the bytes go to a temporary beside it,
// which replaces the target only once everything is written. It never leaves
// a half-written target for the build to mistake as up to date.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Returns false (with a message on stderr) when the file cannot be written.
inline bool WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "cannot create %s\n", temporary.c_str());
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
