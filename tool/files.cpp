#include "tool/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/error.h"

std::vector<uint8_t> ReadWholeFile(const std::string& path, const std::string& what) {
  const std::string named = what + " \"" + path + "\"";
  // Opened without waiting: a named pipe would otherwise block the open until
  // some writer came. On a regular file the flag changes nothing.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw ZoduError(named + " cannot be read: " + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    std::string error = std::strerror(errno);
    ::close(fd);
    throw ZoduError(named + " cannot be read: " + error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw ZoduError(named + " is not a regular file");
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  uint8_t chunk[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      std::string error = std::strerror(errno);
      ::close(fd);
      throw ZoduError(named + " cannot be read: " + error);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(fd);
  return bytes;
}
