#!/usr/bin/env bash
# Prints the path of a minimal Debian root that holds only what every Linux
# desktop has: the C and C++ runtime, the X11 and xcb client libraries,
# fontconfig with one font family, freetype and the OpenGL libraries; none of
# Qt, SDL, FluidSynth or a soundfont. The first call makes it with debootstrap
# from this machine's own Debian mirror; later calls find it cached under
# ZODU_TEST_ROOT_CACHE (default /var/cache/zodu-test-root), keyed by the
# package list, so a test pays the download once per machine.
# Exits 77 with the reason on stderr where such a root cannot be made here.
set -euo pipefail

packages=(
  libx11-6 libx11-xcb1 libxcb1 libxext6 libxrender1
  libfontconfig1 fontconfig-config fonts-dejavu-core libfreetype6
  libgl1 libegl1 libopengl0
)

skip() {
  echo "skipped: $*" >&2
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "a minimal root needs root for debootstrap and chroot"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
. /etc/os-release
suite=${VERSION_CODENAME:-}
[ -n "$suite" ] || skip "this machine's Debian release has no code name"

cache=${ZODU_TEST_ROOT_CACHE:-/var/cache/zodu-test-root}
key=$(printf '%s\n' "$suite" "$(dpkg --print-architecture)" "${packages[@]}" | sha256sum | cut -c1-16)
root="$cache/$suite-$key"
if [ -f "$root/.complete" ]; then
  echo "$root"
  exit 0
fi

# The first binary mirror this machine's apt uses for its own release (a
# cached root needs none).
url=$("$(dirname "$0")/apt_mirror.sh" "$suite") || url=""
[ -n "$url" ] || skip "no Debian mirror for $suite in this machine's apt sources"
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ ! -f "$root/.complete" ]; then
  work="$cache/.making-$key"
  rm -rf "$work"
  include=$(IFS=,; echo "${packages[*]}")
  echo "desktop_root: making a minimal $suite root in $root (once per machine)" >&2
  if ! debootstrap --variant=minbase --include="$include" "$suite" "$work" "$url" >"$cache/debootstrap.log" 2>&1; then
    tail -n 5 "$cache/debootstrap.log" >&2
    rm -rf "$work"
    skip "debootstrap could not make a root from $suite (log: $cache/debootstrap.log)"
  fi
  rm -rf "$work/var/cache/apt/archives"/*.deb "$work/var/lib/apt/lists"/*_Packages
  touch "$work/.complete"
  rm -rf "$root"
  mv "$work" "$root"
fi
echo "$root"
