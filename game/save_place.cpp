/*
 * Derives the paths a gift's save may take, tells from a file's first bytes whose save it is, and
 * clears out old temporary files. The naming functions only compute paths and touch no save, so a
 * caller passes each candidate to OwnerOfSave before using it. The user-folder name builds on the
 * designed name plus a hash of the gift's path. No state is kept between calls: environment and
 * disk are consulted afresh each time. Failures come back as empty paths, false or an enum value.
 */
#include "game/save_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "util/jiginfo.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a of text: the same from build to build and machine to machine.
uint64_t NameHash(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  // The cast keeps bytes above 0x7f from being sign-extended where char is signed, which would
  // give such names another hash there.
  for (const char c : text)
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return hash;
}

// The user's own folder for saved games, empty when the environment names no
// home: $XDG_DATA_HOME/pemberloft-zodu/saved-games, by default under ~/.local/share.
fs::path UserSaveFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative value counts as unset and falls through to HOME, since it would depend on the
  // current folder.
  if (data && data[0] == '/') return fs::path(data) / "pemberloft-zodu" / "saved-games";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/')
    return fs::path(home) / ".local" / "share" / "pemberloft-zodu" / "saved-games";
  return {};
}

bool IsGiftExtension(std::string extension) {
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".exe" || extension == ".zodu";
}

// The first size bytes of a regular file, opened without blocking on a FIFO
// or a device; false when there are fewer or the file cannot be read.
bool ReadHead(const fs::path& path, std::vector<uint8_t>& head, size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  head.assign(size, 0);
  // read may deliver fewer bytes than asked, so it repeats until size is reached. An interrupted
  // call is retried, while 0 means the file ended early and makes the result false.
  for (size_t done = 0; whole && done < size;) {
    const ssize_t n = ::read(fd, head.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      whole = false;
    else
      done += static_cast<size_t>(n);
  }
  ::close(fd);
  return whole;
}

// A temporary save's name: the save's own name, a dot and six characters of
// the temporary-file alphabet.
bool IsTemporaryOf(const std::string& name, const std::string& save) {
  // For the save "a.sav" (5 characters) a match has 12, as in "a.sav.Ab12Cd". The length test
  // comes first, so name[save.size()] is in range.
  if (name.size() != save.size() + 7 || name.compare(0, save.size(), save) != 0 ||
      name[save.size()] != '.')
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(save.size()) + 1, name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A folder the user owns, that is no link and that no one else may write or enter.
bool IsPrivateFolder(const fs::path& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

fs::path PrivateRunFolder() {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run && run[0] == '/' && IsPrivateFolder(run)) return run;
  std::error_code failed;
  fs::path temp = fs::temp_directory_path(failed);
  if (failed) temp = "/tmp";
  const fs::path mine = temp / ("pemberloft-zodu-" + std::to_string(::geteuid()));
  // Made by this user with no access for others, or found so; a folder of that
  // name someone else made is not used.
  ::mkdir(mine.c_str(), 0700);
  // The result of mkdir is ignored because it fails on every later run, when the folder already
  // exists. This check alone decides.
  return IsPrivateFolder(mine) ? mine : fs::path();
}

fs::path DesignedSaveName(const fs::path& gift) {
  fs::path save = gift;
  if (IsGiftExtension(gift.extension().string())) return save.replace_extension(".sav");
  return save += ".sav";
}

fs::path WholeSaveName(const fs::path& gift) {
  fs::path save = gift;
  return save += ".sav";
}

std::string GiftPathKey(const fs::path& gift) {
  std::error_code error;
  fs::path full = fs::weakly_canonical(fs::absolute(gift, error), error);
  if (error) full = gift;
  // Sixteen hex digits and the terminating null.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(NameHash(full.string())));
  return hash;
}

fs::path UserFolderSaveName(const fs::path& gift) {
  const fs::path mine = UserSaveFolder();
  if (mine.empty()) return {};
  // "xmas.exe" gives "xmas.sav" and so the stem "xmas"; "xmas.2025" gives "xmas.2025.sav" and
  // keeps "xmas.2025".
  return mine /
         (DesignedSaveName(gift.filename()).stem().string() + "-" + GiftPathKey(gift) + ".sav");
}

bool IsProgramFolder(const fs::path& folder) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::error_code failed;
  const fs::path mine = fs::weakly_canonical(fs::absolute(folder, failed), failed);
  if (failed) return false;
  const std::string list = path;
  // Each pass moves start beyond the next colon, or to list.size() + 1 after the last entry, which
  // ends the loop.
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    start = end + 1;
    if (entry.empty() || entry[0] != '/') continue;
    // An error code of its own for each entry, so one that cannot be resolved does not end the
    // search.
    std::error_code odd;
    if (fs::weakly_canonical(entry, odd) == mine && !odd) return true;
  }
  return false;
}

SaveOwner OwnerOfSave(const fs::path& path, const TGiftIdentity& gift) {
  std::error_code error;
  // symlink_status does not follow a link, so a dangling one is not Missing: it fails to open
  // below and is Unreadable.
  if (!fs::exists(fs::symlink_status(path, error)) || error) return SaveOwner::Missing;
  std::vector<uint8_t> head;
  if (!ReadHead(path, head, JigInfoSize)) return SaveOwner::Unreadable;
  const TJigInfo info = DecodeJigInfo(head);
  // Only the description is compared, so ThisGift says nothing about the rest of the file, which
  // ParseSavedGame checks.
  const bool same = info.Created == gift.Created && info.Title == gift.Title &&
                    info.Seed == gift.Seed && info.PictureWidth == gift.PictureWidth &&
                    info.PictureHeight == gift.PictureHeight;
  return same ? SaveOwner::ThisGift : SaveOwner::OtherGift;
}

void RemoveStaleFiles(const fs::path& folder,
                      const std::function<bool(const std::string&)>& nameMatches) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  // On success the stream owns dir, and closedir closes both; only on failure is dir closed by
  // hand.
  DIR* entries = ::fdopendir(dir);
  if (!entries) {
    ::close(dir);
    return;
  }
  const time_t now = std::time(nullptr);
  // Names are gathered first and removed after the listing, so the folder does not change while it
  // is read.
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (!nameMatches(name)) continue;
    struct stat info {};
    if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // An age of 59 seconds stays and 60 goes; a time in the future gives a negative age and stays.
    if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && now - info.st_mtime >= 60)
      stale.push_back(name);
  }
  for (const std::string& name : stale)
    ::unlinkat(dir, name.c_str(), 0);
  ::closedir(entries);
}

void RemoveStaleSaveTemporaries(const std::vector<fs::path>& saveNames) {
  for (const fs::path& save : saveNames) {
    // UserFolderSaveName gives an empty path when no home is known.
    if (save.empty()) continue;
    const std::string own = save.filename().string();
    // A bare file name has no parent path, and an empty folder name could not be opened.
    const fs::path folder = save.parent_path().empty() ? fs::path(".") : save.parent_path();
    RemoveStaleFiles(folder, [&](const std::string& name) { return IsTemporaryOf(name, own); });
  }
}
