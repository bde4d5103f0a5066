#include "tool/portable.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "launcher/bundle.h"
#include "tool/files.h"
#include "util/error.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The libraries of a desktop's base, by the start of their file names: the
// C library and its parts, the C++ runtime, the X11 and xcb client libraries
// every X program loads, fontconfig and freetype, and the OpenGL stack, whose
// drivers must match the desktop's own.
const char* const BaseLibraries[] = {
    "ld-linux",          "linux-vdso.",     "libc.so.",      "libm.so.",    "libmvec.so.",
    "libpthread.so.",    "libdl.so.",       "librt.so.",     "libutil.so.", "libresolv.so.",
    "libanl.so.",        "libstdc++.so.",   "libgcc_s.so.",  "libX11.so.",  "libX11-xcb.so.",
    "libxcb.so.",        "libXau.so.",      "libXdmcp.so.",  "libXext.so.", "libXrender.so.",
    "libfontconfig.so.", "libfreetype.so.", "libGL.so.",     "libGLX.so.",  "libGLdispatch.so.",
    "libEGL.so.",        "libOpenGL.so.",   "libGLESv2.so.", "libgbm.so.",  "libdrm.so.",
};

// Qt's platform plugin for X11; the only plugin the player needs to start.
constexpr const char* PlatformPlugin = "platforms/libqxcb.so";

// Points Qt, wherever the folder is unpacked, at the plugins beside the player.
constexpr const char* QtConf = "[Paths]\nPrefix = .\nPlugins = plugins\n";

// The little-endian 64-bit ELF fields this module reads.
uint64_t Get(const std::vector<uint8_t>& b, size_t at, size_t width) {
  if (at + width > b.size()) throw ZoduError("a truncated program file");
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value |= uint64_t(b[at + i]) << (8 * i);
  return value;
}

bool IsElf64(const std::vector<uint8_t>& b) {
  return b.size() >= 64 &&
         std::memcmp(b.data(),
                     "\x7f"
                     "ELF",
                     4) == 0 &&
         b[4] == 2 && b[5] == 1;
}

struct TSegment {
  uint64_t Type, Offset, Size;
};

std::vector<TSegment> Segments(const std::vector<uint8_t>& b) {
  std::vector<TSegment> segments;
  const uint64_t at = Get(b, 0x20, 8), size = Get(b, 0x36, 2), count = Get(b, 0x38, 2);
  for (uint64_t i = 0; i < count; ++i)
    segments.push_back(
        {Get(b, at + i * size, 4), Get(b, at + i * size + 8, 8), Get(b, at + i * size + 32, 8)});
  return segments;
}

constexpr uint64_t PtDynamic = 2, PtInterp = 3;
constexpr uint64_t DtNull = 0, DtRpath = 15, DtRunpath = 29;

// The dynamic loader a program names, as it names it.
std::string Interpreter(const std::vector<uint8_t>& program, const std::string& path) {
  if (IsElf64(program))
    for (const TSegment& s : Segments(program))
      if (s.Type == PtInterp && s.Offset + s.Size <= program.size() && s.Size > 1)
        return std::string(reinterpret_cast<const char*>(program.data() + s.Offset), s.Size - 1);
  throw ZoduError("player \"" + path + "\" is not a dynamically linked 64-bit program");
}

// A library that names its own search path with DT_RUNPATH is searched there
// instead of the player's DT_RPATH, which points at the bundle's lib/; as
// DT_RPATH the path is searched first and the player's after it.
void SearchThePlayersPathToo(std::vector<uint8_t>& library) {
  if (!IsElf64(library)) return;
  for (const TSegment& s : Segments(library)) {
    if (s.Type != PtDynamic) continue;
    for (uint64_t at = s.Offset; at + 16 <= s.Offset + s.Size && at + 16 <= library.size();
         at += 16) {
      const uint64_t tag = Get(library, at, 8);
      if (tag == DtNull) break;
      if (tag == DtRunpath) library[at] = DtRpath;
    }
  }
}

// Runs a program and returns what it printed on its standard output; its
// complaints go to ours unless quiet.
std::string Output(const std::vector<std::string>& command, bool quiet = false) {
  int pipes[2];
  if (::pipe2(pipes, O_CLOEXEC) != 0) throw ZoduError(std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipes[1], STDOUT_FILENO);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : command)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipes[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t got; (got = ::read(pipes[0], chunk, sizeof chunk)) != 0;) {
    if (got > 0)
      text.append(chunk, static_cast<size_t>(got));
    else if (errno != EINTR)
      break;
  }
  ::close(pipes[0]);
  if (spawned != 0) throw ZoduError("cannot run " + command[0] + ": " + std::strerror(spawned));
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return text;
}

// The loader's list of what a file loads: name to path, as it finds them.
std::map<std::string, std::string> Loads(const std::string& loader, const std::string& file) {
  std::map<std::string, std::string> loads;
  std::istringstream lines(Output({loader, "--list", file}));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, arrow, path;
    if (!(words >> name >> arrow >> path) || arrow != "=>") continue;
    if (path == "not")
      throw ZoduError(file + " needs " + name + ", which is not installed on this computer");
    loads[name] = path;
  }
  return loads;
}

std::string FindPlugin(const std::map<std::string, std::string>& loads) {
  auto gui = loads.find("libQt6Gui.so.6");
  if (gui == loads.end()) throw ZoduError("the player does not load Qt 6 (libQt6Gui.so.6)");
  const fs::path libraries = fs::path(gui->second).parent_path();
  for (const fs::path& plugins :
       {libraries / "qt6" / "plugins", libraries.parent_path() / "plugins"}) {
    std::error_code error;
    if (fs::is_regular_file(plugins / PlatformPlugin, error))
      return (plugins / PlatformPlugin).string();
  }
  throw ZoduError(std::string("Qt's X11 platform plugin ") + PlatformPlugin +
                  " is not installed beside " + libraries.string());
}

// Debian's package database, which knows the package that installed a file.
constexpr const char* PackageQuery = "/usr/bin/dpkg-query";

// The packages that installed each file, by the file's own path: dpkg-query
// -S prints "PACKAGE[:ARCH][, PACKAGE..]: PATH" for each file it knows. A
// library's path as the loader finds it may be a link (libQt6Gui.so.6 ->
// libQt6Gui.so.6.4.2): the file itself is asked for, and where /usr is merged
// also under the name outside /usr that older packages record
// (/lib/x86_64-linux-gnu/..).
std::map<std::string, std::vector<std::string>> Packages(const std::vector<std::string>& paths) {
  std::map<std::string, std::vector<std::string>> packages;
  std::error_code error;
  if (!fs::exists(PackageQuery, error)) return packages;
  std::vector<std::string> command{PackageQuery, "-S"};
  std::map<std::string, std::string> asked; // the file itself to the path given
  for (const std::string& path : paths) {
    const std::string real = fs::canonical(path, error).string();
    if (error) continue;
    for (const std::string& name : {real, real.starts_with("/usr/") ? real.substr(4) : ""}) {
      if (name.empty() || asked.contains(name)) continue;
      if (name != real && fs::canonical(name, error) != real) continue;
      command.push_back(name);
      asked[name] = path;
    }
  }
  std::istringstream lines(Output(command, true));
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(": /");
    if (colon == std::string::npos || line.starts_with("diversion ")) continue;
    const auto path = asked.find(line.substr(colon + 2));
    if (path == asked.end()) continue;
    std::istringstream names(line.substr(0, colon));
    for (std::string name; std::getline(names >> std::ws, name, ',');)
      packages[path->second].push_back(name.substr(0, name.find(':')));
  }
  return packages;
}

// Debian's copyright files name the long licences they share by their path
// in this folder ("see /usr/share/common-licenses/LGPL-2.1."), which a desktop
// outside Debian lacks.
constexpr const char* CommonLicences = "/usr/share/common-licenses/";

// The common licences text names, by their file names in CommonLicences.
std::set<std::string> CommonLicencesNamed(const std::string& text) {
  std::set<std::string> named;
  const std::string folder = CommonLicences;
  for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1)) {
    size_t end = at + folder.size();
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                 text[end] == '-' || text[end] == '.'))
      ++end;
    // A sentence may end right after the name, and "GPL-3.0" names GPL-3.
    std::string name = text.substr(at + folder.size(), end - at - folder.size());
    std::error_code error;
    while (!name.empty() && !fs::is_regular_file(folder + name, error)) {
      const size_t cut = name.find_last_of(".-");
      name.resize(cut == std::string::npos ? 0 : cut);
    }
    if (!name.empty()) named.insert(name);
  }
  return named;
}

// Whoever passes on a copy of a library or a soundfont must pass on its
// copyright and licence: for every package that installed one of the files
// at paths, its Debian copyright file goes into files as
// share/doc/PACKAGE/copyright, once, and the common licences those name
// after them. Returns the paths that got none.
std::vector<std::string> AddLicences(const std::vector<std::string>& paths,
                                     std::vector<TBundleFile>& files) {
  const std::map<std::string, std::vector<std::string>> packages = Packages(paths);
  std::set<std::string> added, common;
  std::vector<std::string> unlicensed;
  for (const std::string& path : paths) {
    bool found = false;
    const auto owners = packages.find(path);
    if (owners != packages.end()) {
      for (const std::string& package : owners->second) {
        const std::string copyright = "/usr/share/doc/" + package + "/copyright";
        std::error_code error;
        if (!fs::is_regular_file(copyright, error)) continue;
        found = true;
        if (!added.insert(package).second) continue;
        TBundleFile file{"share/doc/" + package + "/copyright", 0644,
                         ReadWholeFile(copyright, "licence text")};
        common.merge(CommonLicencesNamed(std::string(file.Bytes.begin(), file.Bytes.end())));
        files.push_back(std::move(file));
      }
    }
    if (!found) unlicensed.push_back(path);
  }
  for (const std::string& name : common)
    files.push_back({"share/common-licenses/" + name, 0644,
                     ReadWholeFile(CommonLicences + name, "licence text")});
  return unlicensed;
}

} // namespace

bool IsDesktopBaseLibrary(const std::string& name) {
  return std::any_of(std::begin(BaseLibraries), std::end(BaseLibraries),
                     [&](const char* start) { return name.starts_with(start); });
}

TPortableFiles PortableFiles(const std::string& player, const std::string& soundFont) {
  const std::string loader = Interpreter(ReadWholeFile(player, "player"), player);
  std::map<std::string, std::string> loads = Loads(loader, player);
  const std::string plugin = FindPlugin(loads);
  loads.merge(Loads(loader, plugin));

  std::set<std::string> base;
  for (const auto& [name, path] : loads) {
    if (!IsDesktopBaseLibrary(name)) continue;
    base.insert(name);
    for (const auto& [needed, where] : Loads(loader, path))
      base.insert(needed);
  }

  TPortableFiles portable;
  std::vector<TBundleFile>& files = portable.Files;
  std::vector<std::string> copied;
  for (const auto& [name, path] : loads) {
    if (base.contains(name)) continue;
    TBundleFile file{"lib/" + name, 0644, ReadWholeFile(path, "library")};
    SearchThePlayersPathToo(file.Bytes);
    files.push_back(std::move(file));
    copied.push_back(path);
  }
  files.push_back(
      {std::string("plugins/") + PlatformPlugin, 0644, ReadWholeFile(plugin, "Qt plugin")});
  copied.push_back(plugin);
  files.push_back({"qt.conf", 0644, std::vector<uint8_t>(QtConf, QtConf + std::strlen(QtConf))});
  if (!soundFont.empty()) {
    files.push_back({ZODU_BUNDLE_SOUNDFONT, 0644, ReadWholeFile(soundFont, "soundfont")});
    copied.push_back(soundFont);
  }
  portable.Unlicensed = AddLicences(copied, files);
  return portable;
}
