// What a portable gift carries beside its player: every library that the
// player and Qt's X11 platform plugin load and a desktop's base may lack,
// found as this machine's dynamic loader finds them; the plugin, with a
// qt.conf that points Qt at it; and, for a gift with a tune, a General MIDI
// soundfont. The base (the C and C++ runtime, X11 and xcb, fontconfig,
// freetype, the OpenGL stack and what those need) stays the desktop's own, so
// the gift uses the desktop's drivers. Reads files and runs the loader's
// listing; ZoduError when something the bundle needs is missing here.
#pragma once
#include <string>
#include <vector>

#include "tool/bundle.h"

// The soundfont a portable gift carries unless told otherwise (Debian's
// timgm6mb-soundfont: small, and complete enough for General MIDI).
inline constexpr const char* DefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// A library of a desktop's base, by its file name (for example libX11.so.6);
// the libraries these need are base as well.
bool IsDesktopBaseLibrary(const std::string& name);

// The files beside the player, named as the unpacked folder holds them
// (lib/..., plugins/..., qt.conf, share/soundfont.sf2, share/doc/...); the
// player itself is not among them. soundFont "" carries none.
struct TPortableFiles {
  std::vector<TBundleFile> Files;
  // What was copied without a licence text: no package of this machine's
  // package database installed it.
  std::vector<std::string> Unlicensed;
};
TPortableFiles PortableFiles(const std::string& player, const std::string& soundFont);
