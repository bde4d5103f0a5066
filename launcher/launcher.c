/* zodu-launcher: the first part of every gift. It finds the bundle that
 * zodu-tool make put behind it, unpacks it once into the user's cache folder
 * (a folder per bundle, named by its key), checks that the unpacked player
 * finds every library it needs and starts it with the gift's path.
 * It needs nothing but the C library (zstd is linked in) and writes nothing
 * outside its cache folder. Two gifts starting at once unpack once; an unpack
 * cut short leaves only a part folder, which the next start removes.
 *
 * It trusts nothing in the cache it did not make: the player it starts may
 * run as root, in a cache folder that others share. So the cache folder and
 * each bundle's folder must be the user's own, writable by nobody else, below
 * folders only root and the user can change; every step inside goes through
 * descriptors of folders so checked and never follows a link. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zstd.h>

#include "launcher/bundle.h"

/* zodu-tool make writes the bundle header's offset behind the mark. */
__attribute__((used)) static volatile const unsigned char Mark[ZODU_LAUNCHER_MARK_SIZE + 8] =
    ZODU_LAUNCHER_MARK;

/* Folders of bundles not started for this long are removed by the next start. */
#define UNUSED_DAYS 30
/* A part folder this old belongs to an unpack that will never finish. */
#define ABANDONED_SECONDS (24 * 3600)

static char SelfPath[PATH_MAX];
static const char* GiftName = "zodu-launcher";

static void Say(const char* format, va_list args) {
  fprintf(stderr, "%s: ", GiftName);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
}

__attribute__((noreturn, format(printf, 2, 3))) static void Fail(int code, const char* format,
                                                                 ...) {
  va_list args;
  va_start(args, format);
  Say(format, args);
  va_end(args);
  exit(code);
}

/* A path made from parts; one longer than the buffer ends the launcher. */
__attribute__((format(printf, 3, 4))) static void Join(char* out, size_t size, const char* format,
                                                       ...) {
  va_list args;
  va_start(args, format);
  const int written = vsnprintf(out, size, format, args);
  va_end(args);
  if (written < 0 || (size_t)written >= size) Fail(1, "a path in the cache folder is too long");
}

static uint64_t MarkedOffset(void) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i)
    bytes[i] = Mark[ZODU_LAUNCHER_MARK_SIZE + i];
  return ZoduGet64(bytes);
}

static int ReadAt(int fd, void* buffer, size_t count, uint64_t offset) {
  size_t done = 0;
  while (done < count) {
    ssize_t got = pread(fd, (char*)buffer + done, count - done, (off_t)(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return -1;
    done += (size_t)got;
  }
  return 0;
}

static int WriteAll(int fd, const void* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t put = write(fd, (const char*)bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return -1;
    done += (size_t)put;
  }
  return 0;
}

struct TBundle {
  int File; /* the gift, open for reading */
  uint64_t PackedAt;
  uint64_t PackedBytes;
  uint64_t UnpackedBytes;
  uint64_t Key;
  int Portable;
};

static struct TBundle ReadBundleHeader(void) {
  struct TBundle bundle;
  uint8_t header[ZODU_BUNDLE_HEADER_SIZE];
  const uint64_t at = MarkedOffset();
  if (at == 0)
    Fail(2, "this is the start of a gift and carries no player; zodu-tool make puts it in front of "
            "one");
  bundle.File = open(SelfPath, O_RDONLY | O_CLOEXEC);
  if (bundle.File < 0) Fail(1, "cannot read the gift %s: %s", SelfPath, strerror(errno));
  if (ReadAt(bundle.File, header, sizeof header, at) != 0 ||
      memcmp(header + bhMagic, ZODU_BUNDLE_MAGIC, 8) != 0 ||
      ZoduGet32(header + bhVersion) != ZODU_BUNDLE_VERSION)
    Fail(1, "this jigsaw gift file is damaged: its player cannot be found");
  bundle.PackedAt = at + ZODU_BUNDLE_HEADER_SIZE;
  bundle.PackedBytes = ZoduGet64(header + bhPackedBytes);
  bundle.UnpackedBytes = ZoduGet64(header + bhUnpackedBytes);
  bundle.Key = ZoduGet64(header + bhKey);
  bundle.Portable = (ZoduGet32(header + bhFlags) & ZODU_BUNDLE_PORTABLE) != 0;
  return bundle;
}

/* mkdir -p, each new folder with mode. */
static int MakeFolders(const char* path, mode_t mode) {
  char partial[PATH_MAX];
  size_t length = strlen(path);
  if (length >= sizeof partial) return -1;
  memcpy(partial, path, length + 1);
  for (char* slash = partial + 1;; ++slash) {
    if (*slash != '/' && *slash != '\0') continue;
    const char kept = *slash;
    *slash = '\0';
    if (mkdir(partial, mode) != 0 && errno != EEXIST) return -1;
    *slash = kept;
    if (kept == '\0') return 0;
  }
}

/* A file or folder of the cache: the user's own, and nobody else may write
 * it. */
static int OwnAlone(const struct stat* info) {
  return info->st_uid == geteuid() && (info->st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

/* A folder above the cache may be changed by root and the user alone; one
 * that others may write must be sticky, so that they cannot rename what the
 * user made in it. Otherwise another user could put a folder of their own in
 * the cache's place after it was checked, before the player starts. */
static int SafeAbove(const struct stat* info) {
  return S_ISDIR(info->st_mode) && (info->st_uid == 0 || info->st_uid == geteuid()) &&
         ((info->st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info->st_mode & S_ISVTX) != 0);
}

/* The folder name below dir, if it is the user's own alone; never a link. */
static int OpenOwnFolder(int dir, const char* name) {
  int fd = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info;
  if (fd >= 0 && fstat(fd, &info) == 0 && OwnAlone(&info)) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

/* The entries of the folder name below dir, read through a descriptor of
 * their own (not one shared with a caller's position); never through a link. */
static DIR* ListAt(int dir, const char* name) {
  int fd = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* list = fd >= 0 ? fdopendir(fd) : NULL;
  if (!list && fd >= 0) close(fd);
  return list;
}

static int IsDots(const char* name) {
  return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

/* Removes name below dir, whatever it is. A link is removed itself, never
 * what it names; a folder is emptied through its own descriptor, so one
 * swapped for a link meanwhile leads nowhere outside. */
static void RemoveAt(int dir, const char* name, int depth) {
  struct stat info;
  if (fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISDIR(info.st_mode)) {
    unlinkat(dir, name, 0);
    return;
  }
  /* Bundles are a few folders deep; the bound keeps descriptors in hand. */
  DIR* list = depth < 64 ? ListAt(dir, name) : NULL;
  for (struct dirent* e; list && (e = readdir(list));)
    if (!IsDots(e->d_name)) RemoveAt(dirfd(list), e->d_name, depth + 1);
  if (list) closedir(list);
  unlinkat(dir, name, AT_REMOVEDIR);
}

/* Every folder below dir and dir itself reach the disk, deepest first. */
static int SyncTree(int dir) {
  int failed = 0;
  DIR* list = ListAt(dir, ".");
  if (!list) return -1;
  for (struct dirent* e; (e = readdir(list));) {
    struct stat info;
    if (IsDots(e->d_name) || fstatat(dirfd(list), e->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(info.st_mode))
      continue;
    int sub = openat(dirfd(list), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0 || SyncTree(sub) != 0) failed = -1;
    if (sub >= 0) close(sub);
  }
  closedir(list);
  return fsync(dir) != 0 ? -1 : failed;
}

/* Opens base/name as the cache folder, making it if missing (with fresh, a
 * new folder of mkdtemp's, name and six letters). The path to base is taken
 * with its links resolved, then walked again a part at a time without them,
 * each part safe; the result is used from then on, so no link met on the way
 * is followed twice. NULL, or why the folder cannot be trusted. */
static const char* OpenCacheIn(const char* base, const char* name, int fresh, char* path,
                               size_t size, int* fd) {
  char canonical[PATH_MAX];
  *fd = -1;
  if (!realpath(base, canonical)) return strerror(errno);
  int at = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (char* part = canonical;;) {
    struct stat info;
    if (at < 0) return strerror(errno);
    if (fstat(at, &info) != 0 || !SafeAbove(&info)) {
      close(at);
      return "a folder above it may be changed by another user";
    }
    while (*part == '/')
      ++part;
    if (*part == '\0') break;
    char* end = part + strcspn(part, "/");
    const char kept = *end;
    *end = '\0';
    /* O_PATH: a folder above needs only to be passed through, not read. */
    int next = openat(at, part, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int saved = errno;
    *end = kept;
    part = end;
    close(at);
    at = next;
    errno = saved;
  }
  const char* slash = strcmp(canonical, "/") == 0 ? "" : "/";
  int written = snprintf(path, size, "%s%s%s%s", canonical, slash, name, fresh ? "-XXXXXX" : "");
  const char* why = NULL;
  if (written < 0 || (size_t)written >= size)
    why = "its path is too long";
  else if (fresh ? !mkdtemp(path) : (mkdirat(at, name, 0700) != 0 && errno != EEXIST))
    why = strerror(errno);
  else if ((*fd = OpenOwnFolder(at, path + strlen(canonical) + strlen(slash))) < 0)
    why = "it is not the user's own alone";
  close(at);
  return why;
}

/* $XDG_CACHE_HOME/pemberloft-zodu, or ~/.cache/pemberloft-zodu. When that
 * cannot be trusted, a folder of the user's own in the temporary folder
 * (pemberloft-zodu-UID, or a fresh one when another user took that name), so
 * that the gift still plays; when none can, the launcher stops. The open
 * folder goes to *fd, its path to out. */
static void OpenCache(char* out, size_t size, int* fd) {
  char base[PATH_MAX];
  const char* xdg = getenv("XDG_CACHE_HOME");
  int written;
  if (xdg && xdg[0] == '/') {
    written = snprintf(base, sizeof base, "%s", xdg);
  } else {
    const char* home = getenv("HOME");
    if (!home || home[0] != '/') {
      struct passwd* user = getpwuid(getuid());
      home = user ? user->pw_dir : NULL;
    }
    if (!home || home[0] != '/')
      Fail(1, "cannot find a cache folder: neither XDG_CACHE_HOME nor HOME is set");
    written = snprintf(base, sizeof base, "%s/.cache", home);
  }
  if (written < 0 || (size_t)written >= sizeof base) Fail(1, "the cache folder's path is too long");

  char own[48], first[PATH_MAX + 32];
  snprintf(own, sizeof own, "pemberloft-zodu-%lu", (unsigned long)geteuid());
  const char* temp = getenv("TMPDIR");
  if (!temp || temp[0] != '/') temp = "/tmp";
  const struct {
    const char* Base;
    const char* Name;
    int Fresh;
  } places[] = {{base, "pemberloft-zodu", 0},
                {temp, own, 0},
                {temp, own, 1},
                {"/tmp", own, 0},
                {"/tmp", own, 1}};
  const char* why = MakeFolders(base, 0700) == 0 ? NULL : strerror(errno);
  snprintf(first, sizeof first, "%s/pemberloft-zodu", base);
  for (size_t i = 0; i < sizeof places / sizeof *places; ++i) {
    const char* failed =
        i == 0 && why ? why
                      : OpenCacheIn(places[i].Base, places[i].Name, places[i].Fresh, out, size, fd);
    if (i == 0) why = failed;
    if (failed) continue;
    if (i > 0)
      fprintf(stderr, "%s: not using the cache folder %s (%s); unpacking into %s\n", GiftName,
              first, why, out);
    return;
  }
  Fail(1, "cannot find a folder of the user's own alone to unpack its player into: %s: %s", first,
       why);
}

/* A name inside the bundle: relative, with no empty, "." or ".." part. */
static int SafeName(const char* name) {
  if (name[0] == '\0' || name[0] == '/') return 0;
  for (const char* part = name;;) {
    const char* end = strchr(part, '/');
    size_t length = end ? (size_t)(end - part) : strlen(part);
    if (length == 0 || (length == 1 && part[0] == '.') ||
        (length == 2 && part[0] == '.' && part[1] == '.'))
      return 0;
    if (!end) return 1;
    part = end + 1;
  }
}

/* Opens name for writing below the folder, making its parent folders. Each
 * part is reached through the descriptor of the one before, never through a
 * link, and the file is new: the unpack writes nothing it did not make. */
static int CreateEntry(int folder, char* name, mode_t mode) {
  int at = folder;
  char* part = name;
  for (char* slash; (slash = strchr(part, '/')); part = slash + 1) {
    *slash = '\0';
    int next = -1;
    if (mkdirat(at, part, 0755) == 0 || errno == EEXIST)
      next = openat(at, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    *slash = '/';
    const int saved = errno;
    if (at != folder) close(at);
    errno = saved;
    if (next < 0) return -1;
    at = next;
  }
  int fd = openat(at, part, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  const int saved = errno;
  if (at != folder) close(at);
  errno = saved;
  return fd;
}

/* The entries of the unpacked stream, fed in pieces of any size. */
struct TEntryWriter {
  int Folder;
  uint8_t Head[ZODU_ENTRY_HEAD_SIZE];
  size_t HeadHas;
  char Name[ZODU_ENTRY_NAME_MAX + 1];
  size_t NameLength, NameHas;
  uint64_t Left; /* bytes of the current file still to come */
  mode_t Mode;
  int Output; /* the file being written, or -1 */
  int Done;   /* the closing head was read */
};

static const char* FeedEntries(struct TEntryWriter* w, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    if (w->Done) return "the bundle goes on after its end";
    if (w->Output >= 0) {
      size_t take = w->Left < count ? (size_t)w->Left : count;
      if (WriteAll(w->Output, bytes, take) != 0) return strerror(errno);
      bytes += take, count -= take, w->Left -= take;
    } else if (w->HeadHas < ZODU_ENTRY_HEAD_SIZE) {
      size_t take = ZODU_ENTRY_HEAD_SIZE - w->HeadHas;
      if (take > count) take = count;
      memcpy(w->Head + w->HeadHas, bytes, take);
      bytes += take, count -= take, w->HeadHas += take;
      if (w->HeadHas < ZODU_ENTRY_HEAD_SIZE) return NULL;
      w->NameLength = ZoduGet32(w->Head + ehNameLength);
      w->Mode = (mode_t)(ZoduGet32(w->Head + ehMode) & 0755);
      w->Left = ZoduGet64(w->Head + ehSize);
      w->NameHas = 0;
      if (w->NameLength == 0) {
        w->Done = 1;
        continue;
      }
      if (w->NameLength > ZODU_ENTRY_NAME_MAX) return "a name in the bundle is too long";
    } else {
      size_t take = w->NameLength - w->NameHas;
      if (take > count) take = count;
      memcpy(w->Name + w->NameHas, bytes, take);
      bytes += take, count -= take, w->NameHas += take;
      if (w->NameHas < w->NameLength) return NULL;
      w->Name[w->NameLength] = '\0';
      if (strlen(w->Name) != w->NameLength || !SafeName(w->Name))
        return "a name in the bundle leaves its folder";
      w->Output = CreateEntry(w->Folder, w->Name, w->Mode);
      if (w->Output < 0) return strerror(errno);
    }
    if (w->Output >= 0 && w->Left == 0) {
      /* Each file reaches the disk before the folder gets its final name. */
      if (fsync(w->Output) != 0 || close(w->Output) != 0) return strerror(errno);
      w->Output = -1;
      w->HeadHas = 0;
    }
  }
  return NULL;
}

/* Unpacks the bundle into the folder; NULL or the reason it failed. */
static const char* UnpackInto(const struct TBundle* b, int folder) {
  struct TEntryWriter w;
  memset(&w, 0, sizeof w);
  w.Folder = folder;
  w.Output = -1;
  ZSTD_DCtx* context = ZSTD_createDCtx();
  const size_t inSize = ZSTD_DStreamInSize(), outSize = ZSTD_DStreamOutSize();
  uint8_t* in = malloc(inSize);
  uint8_t* out = malloc(outSize);
  const char* why = context && in && out ? NULL : "out of memory";
  size_t last = 1;
  for (uint64_t read = 0; !why && read < b->PackedBytes;) {
    size_t chunk = b->PackedBytes - read < inSize ? (size_t)(b->PackedBytes - read) : inSize;
    if (ReadAt(b->File, in, chunk, b->PackedAt + read) != 0) {
      why = "the gift ends inside its bundle";
      break;
    }
    read += chunk;
    ZSTD_inBuffer input = {in, chunk, 0};
    while (!why && (input.pos < input.size || last != 0)) {
      ZSTD_outBuffer output = {out, outSize, 0};
      last = ZSTD_decompressStream(context, &output, &input);
      if (ZSTD_isError(last))
        why = ZSTD_getErrorName(last);
      else
        why = FeedEntries(&w, out, output.pos);
      if (input.pos == input.size && output.pos < outSize) break;
    }
  }
  if (!why && (last != 0 || !w.Done)) why = "the bundle is cut short";
  if (w.Output >= 0) close(w.Output);
  ZSTD_freeDCtx(context);
  free(in);
  free(out);
  return why;
}

static void KeyName(uint64_t key, char* out, size_t size) {
  snprintf(out, size, "%016llx", (unsigned long long)key);
}

/* The bundle's folder key below the cache, open, when it can be started: the
 * user's own alone, never a link, with the player a plain file likewise. */
static int OpenReady(int cache, const char* key) {
  int folder = OpenOwnFolder(cache, key);
  struct stat info;
  if (folder >= 0 && fstatat(folder, ZODU_BUNDLE_PLAYER, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(info.st_mode) && OwnAlone(&info))
    return folder;
  if (folder >= 0) close(folder);
  return -1;
}

/* The key's lock: a plain file of the user's. A link in its place is not
 * followed (nothing is made where it points) but replaced by a file. */
static int OpenLock(int cache, const char* name) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    /* O_NONBLOCK: something other than a file there must not hold the start. */
    int fd = openat(cache, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
      return fd;
    if (fd >= 0) close(fd);
    unlinkat(cache, name, 0);
  }
  return -1;
}

/* Makes cache/KEY from the bundle unless it is there; under the key's lock,
 * so a second gift of the same bundle waits and then finds it made. */
static void Unpack(const struct TBundle* b, int cache, const char* cachePath, const char* key) {
  char lockName[32], prefix[32], part[PATH_MAX];
  Join(lockName, sizeof lockName, "%s.lock", key);
  /* Without a lock (a file system that has none) the rename below still keeps
   * a half-written folder from being used; only the clean-up needs the lock. */
  int lock = OpenLock(cache, lockName);
  const int locked = lock >= 0 && flock(lock, LOCK_EX) == 0;
  int ready = OpenReady(cache, key);
  if (ready >= 0) {
    close(ready);
    if (lock >= 0) close(lock);
    return;
  }

  Join(prefix, sizeof prefix, "%s.part-", key);
  if (locked) {
    /* Holding the lock, any part folder of this key is a dead unpack's, and
     * whatever has the key's name cannot be started: a folder damaged after
     * it was made, a link, or a folder that is not the user's own alone. */
    DIR* folder = ListAt(cache, ".");
    for (struct dirent* e; folder && (e = readdir(folder));) {
      struct stat info;
      if (strncmp(e->d_name, prefix, strlen(prefix)) == 0 &&
          fstatat(cache, e->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_uid == geteuid())
        RemoveAt(cache, e->d_name, 0);
    }
    if (folder) closedir(folder);
    RemoveAt(cache, key, 0);
  }

  struct statvfs space;
  if (fstatvfs(cache, &space) == 0 &&
      (uint64_t)space.f_bavail * space.f_frsize < b->UnpackedBytes + (1u << 20))
    Fail(1, "needs %llu MB free in %s to unpack its player, and has %llu MB",
         (unsigned long long)(b->UnpackedBytes >> 20) + 1, cachePath,
         (unsigned long long)((uint64_t)space.f_bavail * space.f_frsize >> 20));

  /* By path: the cache and every folder above it were found safe, so the
   * path leads where the descriptor does. */
  Join(part, sizeof part, "%s/%sXXXXXX", cachePath, prefix);
  if (!mkdtemp(part)) Fail(1, "cannot make a folder in %s: %s", cachePath, strerror(errno));
  const char* partName = part + strlen(cachePath) + 1;
  int target = OpenOwnFolder(cache, partName);
  const char* why =
      target < 0 ? "the folder made for it is not the user's own alone" : UnpackInto(b, target);
  if (!why && SyncTree(target) != 0) why = strerror(errno);
  if (target >= 0) close(target);
  if (!why && renameat(cache, partName, cache, key) != 0 && errno != EEXIST && errno != ENOTEMPTY)
    why = strerror(errno);
  /* Left behind only by a failure, or when another unpack won the rename. */
  RemoveAt(cache, partName, 0);
  if (why) Fail(1, "cannot unpack its player into %s: %s", cachePath, why);
  fsync(cache);
  /* Whoever takes the lock from now on finds the folder made. */
  if (locked) unlinkat(cache, lockName, 0);
  if (lock >= 0) close(lock);
}

static int IsKeyName(const char* name, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (!strchr("0123456789abcdef", name[i]) || name[i] == '\0') return 0;
  return 1;
}

/* Removes other bundles' folders that no gift has started for UNUSED_DAYS,
 * and part folders that no unpack will finish: the user's own folders only,
 * never a link nor what it names. */
static void PruneCache(int cache, const char* keep) {
  DIR* folder = ListAt(cache, ".");
  if (!folder) return;
  const time_t now = time(NULL);
  for (struct dirent* e; (e = readdir(folder));) {
    const char* name = e->d_name;
    if (strlen(name) < 16 || !IsKeyName(name, 16) || strcmp(name, keep) == 0) continue;
    struct stat info;
    if (fstatat(cache, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid())
      continue;
    const int part = strncmp(name + 16, ".part-", 6) == 0;
    const time_t age = now - info.st_mtime;
    if ((name[16] == '\0' && age > UNUSED_DAYS * 24 * 3600) || (part && age > ABANDONED_SECONDS))
      RemoveAt(cache, name, 0);
  }
  closedir(folder);
}

/* The loader's own account of the libraries the player would load, asked for
 * before it is started so that a missing one is named in words, not left to
 * the loader's error. */
static void CheckLibraries(const char* player, int portable) {
  int pipes[2];
  if (pipe2(pipes, O_CLOEXEC) != 0) return;
  pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    dup2(pipes[1], STDOUT_FILENO);
    dup2(pipes[1], STDERR_FILENO);
    setenv("LD_TRACE_LOADED_OBJECTS", "1", 1);
    execl(player, player, (char*)NULL);
    dprintf(STDOUT_FILENO, "\n!exec %d\n", errno);
    _exit(127);
  }
  close(pipes[1]);
  /* Read to the end, so the child never waits on a full pipe. */
  static char text[1 << 18];
  char rest[4096];
  size_t has = 0;
  for (ssize_t got;;) {
    const int full = has == sizeof text - 1;
    got = full ? read(pipes[0], rest, sizeof rest)
               : read(pipes[0], text + has, sizeof text - 1 - has);
    if (got == 0 || (got < 0 && errno != EINTR)) break;
    if (got > 0 && !full) has += (size_t)got;
  }
  text[has] = '\0';
  close(pipes[0]);
  while (waitpid(child, NULL, 0) < 0 && errno == EINTR) {
  }

  char* exec = strstr(text, "\n!exec ");
  if (exec) Fail(126, "cannot start its player %s: %s", player, strerror(atoi(exec + 7)));
  static char missing[1 << 16], older[1 << 16];
  size_t missingHas = 0, olderHas = 0;
  for (char* line = strtok(text, "\n"); line; line = strtok(NULL, "\n")) {
    while (*line == '\t' || *line == ' ')
      ++line;
    if (strstr(line, "=> not found")) {
      size_t length = strcspn(line, " ");
      missingHas += (size_t)snprintf(missing + missingHas, sizeof missing - missingHas, "%s%.*s",
                                     missingHas ? ", " : "", (int)length, line);
    } else if (strstr(line, "version `") && strstr(line, "' not found")) {
      olderHas += (size_t)snprintf(older + olderHas, sizeof older - olderHas, "\n  %s", line);
    }
    if (missingHas >= sizeof missing || olderHas >= sizeof older) break;
  }
  if (missingHas == 0 && olderHas == 0) return;
  if (missingHas > 0 && !portable)
    Fail(127,
         "this jigsaw gift cannot start: libraries it plays with are not installed here: %s\n"
         "Install Qt 6, SDL2_mixer and FluidSynth, or ask for a portable gift "
         "(zodu-tool make --portable), which brings its own.",
         missing);
  if (missingHas > 0)
    Fail(127,
         "this jigsaw gift cannot start: libraries that a desktop has are missing here: %s\n"
         "A portable gift brings its own libraries but takes the C library, X11, fontconfig, "
         "freetype and OpenGL from the desktop.",
         missing);
  Fail(127, "this jigsaw gift cannot start: the libraries here are older than it needs:%s", older);
}

int main(int argc, char** argv) {
  ssize_t length = readlink("/proc/self/exe", SelfPath, sizeof SelfPath - 1);
  if (length <= 0) Fail(1, "cannot find its own file: /proc is not mounted");
  SelfPath[length] = '\0';
  GiftName = strrchr(SelfPath, '/') ? strrchr(SelfPath, '/') + 1 : SelfPath;

  const struct TBundle bundle = ReadBundleHeader();
  char cache[PATH_MAX], key[17], entry[PATH_MAX + 32], player[PATH_MAX + 64],
      soundFont[PATH_MAX + 64];
  int cacheFd;
  OpenCache(cache, sizeof cache, &cacheFd);
  KeyName(bundle.Key, key, sizeof key);
  Join(entry, sizeof entry, "%s/%s", cache, key);
  Join(player, sizeof player, "%s/" ZODU_BUNDLE_PLAYER, entry);
  int folder = OpenReady(cacheFd, key);
  if (folder < 0) {
    Unpack(&bundle, cacheFd, cache, key);
    /* Checked again: without a lock, another unpack's rename may have won. */
    folder = OpenReady(cacheFd, key);
  }
  if (folder < 0)
    Fail(1, "the player's folder %s is not the user's own alone; not starting it", entry);
  close(bundle.File);
  futimens(folder, NULL); /* its last start, for PruneCache */
  close(folder);
  PruneCache(cacheFd, key);
  close(cacheFd);
  /* The player is started by path: the folders on it were all found safe. */
  CheckLibraries(player, bundle.Portable);

  Join(soundFont, sizeof soundFont, "%s/" ZODU_BUNDLE_SOUNDFONT, entry);
  /* A portable bundle carries Qt's X11 plugin alone; a desktop that names
   * another platform (wayland, say) still runs X programs. */
  const char* platform = getenv("QT_QPA_PLATFORM");
  if (bundle.Portable && platform && strncmp(platform, "xcb", 3) != 0)
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  const char* chosen = getenv("SDL_SOUNDFONTS");
  if ((!chosen || !*chosen) && access(soundFont, R_OK) == 0) setenv("SDL_SOUNDFONTS", soundFont, 1);

  /* Without arguments the player plays this gift; with them, as it would. */
  char** args = calloc((size_t)argc + 2, sizeof *args);
  if (!args) Fail(1, "out of memory");
  args[0] = argv[0];
  if (argc > 1)
    memcpy(args + 1, argv + 1, (size_t)(argc - 1) * sizeof *args);
  else
    args[1] = SelfPath;
  execv(player, args);
  Fail(126, "cannot start its player %s: %s", player, strerror(errno));
}
