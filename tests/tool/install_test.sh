#!/usr/bin/env bash
# What ./run builds is all that cmake --install copies from the build folder;
# then cmake --install into a temporary prefix, checked as a desktop would use it:
# the programs in bin/ (the player carrying the sample jigsaw), the gifts'
# player and launcher where the installed zodu-tool finds them, a desktop
# entry and AppStream metadata that their validators pass, the icon in the
# hicolor theme at every size, manual pages groff reads without a warning,
# a MIME type that makes a *.zodu file open in the installed player, and the
# sample's saved game in the player's own folder, since bin/ is not theirs.
# Arguments: BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zodu-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix="$WORK/prefix"

# cmake --install builds nothing: every file it copies from the build folder
# must be made by the targets ./run builds, so that an install right after
# ./run finds them all. Ninja knows every file those targets make, and the
# commands that make them name what a step writes beside its declared output
# (the gifts' player, stripped from the player as it is linked).
read -ra run_targets <<<"$(sed -n 's|^scripts/build build -- ||p' "$source_dir/run")"
[ ${#run_targets[@]} -gt 0 ] || fail "no targets found on ./run's build line"
[ -f "$build/build.ninja" ] || fail "$build is not a Ninja build"
made=$({
  ninja -C "$build" -t graph "${run_targets[@]}" | sed -n 's/.*\[label="\([^"]*\)".*/\1/p'
  ninja -C "$build" -t commands "${run_targets[@]}"
} | tr -s " \t;&'\"" '\n' | sort -u)
copied=$(find "$build" -name cmake_install.cmake -exec awk '/file\(INSTALL /{on=1} on{print} /\)[ \t]*$/{on=0}' {} + |
  grep -o "\"$build/[^\"]*\"" | tr -d '"' | sort -u || true)
[ -n "$copied" ] || fail "the install copies nothing from $build"
while read -r file; do
  grep -qxF -e "$file" -e "${file#"$build"/}" <<<"$made" ||
    fail "the install copies ${file#"$build"/}, which ./run (${run_targets[*]}) does not build"
done <<<"$copied"

cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" || fail "cmake --install failed"
share="$prefix/share"

for file in bin/zodu bin/zodu-tool libexec/pemberloft-zodu/zodu-gift-player \
  libexec/pemberloft-zodu/zodu-launcher; do
  [ -x "$prefix/$file" ] || fail "$file is not installed as a program"
done
for file in applications/zodu.desktop metainfo/com.pemberloft.zodu.metainfo.xml \
  mime/packages/pemberloft-zodu.xml icons/hicolor/scalable/apps/pemberloft-zodu.svg \
  man/man6/zodu.6 man/man1/zodu-tool.1; do
  [ -f "$share/$file" ] || fail "share/$file is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x$size/apps/pemberloft-zodu.png"
  [ "$(identify -format '%wx%h' "$png")" = "${size}x$size" ] || fail "the ${size}x$size icon is not that size"
done
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
  "$share/icons/hicolor/scalable/apps/pemberloft-zodu.svg" || fail "the scalable icon is no XML"

desktop-file-validate "$share/applications/zodu.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$share/metainfo/com.pemberloft.zodu.metainfo.xml" ||
  fail "appstreamcli validate"
for page in man6/zodu.6 man1/zodu-tool.1; do
  warnings=$(groff -man -ww -z -Tutf8 "$share/man/$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
done

# The installed tool makes a gift with the installed player and launcher;
# the installed player is itself a gift, the sample.
cd "$WORK"
"$prefix/bin/zodu-tool" make --picture "$source_dir/assets/coffee.jpg" -o holiday.zodu >/dev/null ||
  fail "the installed zodu-tool cannot make a gift"
cmp -s <("$prefix/bin/zodu-tool" info holiday.zodu | grep -c '"LauncherBytes"') <(echo 1) ||
  fail "the installed tool's gift has no launcher"
# Outputs are taken whole before they are searched: grep -q stopping early
# would end the writer with SIGPIPE, which pipefail reports as a failure.
info=$("$prefix/bin/zodu-tool" info "$prefix/bin/zodu")
grep -q '"Title": "A Cup of Coffee"' <<<"$info" ||
  fail "the installed player carries no sample jigsaw"
"$prefix/bin/zodu-tool" --version | grep -q "^zodu-tool [0-9]" || fail "zodu-tool --version"

# The sample jigsaw lies in a folder its players cannot write: a player's game
# goes to the player's own data folder, and the next start resumes it there.
player_home="$WORK/player-home"
mkdir "$player_home"
printf 'tick 9\nsave\n' >"$WORK/save.txt"
printf 'state\n' >"$WORK/state.txt"
as_player=(env -i HOME="$player_home" PATH=/usr/bin:/bin)
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$WORK"
  chmod 644 "$WORK/save.txt" "$WORK/state.txt"
  chown 65534:65534 "$player_home"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups "${as_player[@]}")
else
  chmod a-w "$prefix/bin"
  trap 'chmod u+w "$prefix/bin"; rm -rf "$WORK"' EXIT
fi
play=("$prefix/bin/zodu-tool" play "$prefix/bin/zodu" --board 800x600)
"${as_player[@]}" "${play[@]}" --script "$WORK/save.txt" >"$WORK/save.out" 2>&1 ||
  fail "the sample could not be played: $(cat "$WORK/save.out")"
saved=$(find "$player_home/.local/share/pemberloft-zodu/saved-games" -name 'zodu-*.sav' 2>/dev/null)
[ -n "$saved" ] || fail "the sample's game was not saved in the player's folder: $(cat "$WORK/save.out")"
[ -z "$(find "$prefix/bin" -name '*.sav')" ] || fail "a saved game lies beside the installed player"
state=$("${as_player[@]}" "${play[@]}" --resume --script "$WORK/state.txt")
grep -q '"Seconds":9,' <<<"$state" || fail "the sample's saved game did not resume: $state"
[ "$(id -u)" -eq 0 ] || chmod u+w "$prefix/bin"

# The desktop's view: a *.zodu file is a gift, and gifts open in zodu.desktop
# (whose program the desktop finds on the PATH).
update-mime-database "$share/mime" >/dev/null 2>&1 || fail "update-mime-database refused the MIME type"
update-desktop-database "$share/applications" >/dev/null 2>&1 || fail "update-desktop-database"
export XDG_DATA_DIRS="$share" XDG_DATA_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" \
  XDG_CONFIG_DIRS="$WORK/config" PATH="$prefix/bin:$PATH"
type=$(gio info -a standard::content-type holiday.zodu 2>/dev/null | sed -n 's/.*standard::content-type: //p')
[ "$type" = "application/x-pemberloft-zodu" ] || fail "holiday.zodu is taken for '$type'"
mime=$(gio mime application/x-pemberloft-zodu 2>&1 || true)
grep -q "^Default application for .*: zodu.desktop$" <<<"$mime" || fail "no application opens gifts: $mime"
grep -q '^Exec=zodu %f$' "$share/applications/zodu.desktop" || fail "the desktop entry does not pass the file"
echo "ok: install"
