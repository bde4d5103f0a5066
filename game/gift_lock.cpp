/*
 * Takes a non-blocking lock on a file named from the gift's key and keeps its descriptor open
 * until destruction, which ends the lock.
 */
#include "game/gift_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "game/save_place.h"

namespace fs = std::filesystem;

TGiftLock::TGiftLock(const std::string& gift) {
  const fs::path folder = PrivateRunFolder();
  if (folder.empty()) return;
  const std::string name = "gift-" + GiftPathKey(gift) + ".lock";
  // The folder is the user's alone; a link in it is still never followed.
  FFile = ::open((folder / name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (FFile < 0) return;
  struct stat info {};
  if (::fstat(FFile, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    ::close(FFile);
    // Keeps the destructor from closing the same descriptor number again.
    FFile = -1;
    return;
  }
  int taken;
  do
    taken = ::flock(FFile, LOCK_EX | LOCK_NB);
  while (taken != 0 && errno == EINTR);
  // Only EWOULDBLOCK, another holder, counts as refused; other flock errors leave FHeld true.
  FHeld = taken == 0 || errno != EWOULDBLOCK;
}

TGiftLock::~TGiftLock() {
  if (FFile >= 0) ::close(FFile);
}
