#include "game/gift_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "game/save_place.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a: the same name for the same gift in every run.
uint64_t PathHash(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : text)
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return hash;
}

} // namespace

TGiftLock::TGiftLock(const std::string& gift) {
  const fs::path folder = PrivateRunFolder();
  if (folder.empty()) return;
  std::error_code error;
  fs::path full = fs::weakly_canonical(fs::absolute(gift, error), error);
  if (error) full = gift;
  char name[40];
  std::snprintf(name, sizeof name, "gift-%016llx.lock",
                static_cast<unsigned long long>(PathHash(full.string())));
  // The folder is the user's alone; a link in it is still never followed.
  FFile = ::open((folder / name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (FFile < 0) return;
  struct stat info {};
  if (::fstat(FFile, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    ::close(FFile);
    FFile = -1;
    return;
  }
  int taken;
  do
    taken = ::flock(FFile, LOCK_EX | LOCK_NB);
  while (taken != 0 && errno == EINTR);
  FHeld = taken == 0 || errno != EWOULDBLOCK;
}

TGiftLock::~TGiftLock() {
  if (FFile >= 0) ::close(FFile);
}
