#!/usr/bin/env bash
# A portable gift on a desktop that has never installed Qt, SDL, FluidSynth
# or a soundfont: a minimal Debian root (desktop_root.sh) under an Xvfb
# outside it, the gift started as an ordinary user with an empty cache. It
# shows its welcome window, then its board, the same board zodu-tool play
# lays out, and its tune is heard through SDL's disk driver; a second start
# finds its folder unpacked. The same jigsaw as a lean gift ends there with a
# message naming the missing libraries. Times of both starts are printed.
# Skipped (77) where such a root cannot be made.
# Arguments: TOOL PLAYER SHOT_DIR (zodu-tool and the gifts' player)
tool=$(realpath "$1")
player=$(realpath "$2")
shots=$(realpath -m "$3")
root=$("$(dirname "$0")/desktop_root.sh") || exit $?
source "$(dirname "$0")/../app/xvfb_session.sh"
source_dir=$(realpath "$(dirname "$0")/../..")
mkdir -p "$shots"

for lib in 'libQt6*' 'libSDL2*' 'libfluidsynth*' '*.sf2' '*.sf3'; do
  found=$(find "$root" -path "$root/tmp" -prune -o -name "$lib" -print -quit)
  [ -z "$found" ] || fail "the minimal root holds $found"
done

# The gifts, made outside; inside, the user's folder of the root.
inside=$(mktemp -d "$root/tmp/zodu-portable.XXXXXX")
PIDS=()
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$WORK" "$inside"' EXIT
at=${inside#"$root"}
gift_args=(--player "$player" --picture "$source_dir/assets/coffee.jpg" --back-color '$C08040'
  --music "$source_dir/assets/greensleeves.mid" --title "Portable coffee")
"$tool" make "${gift_args[@]}" --portable -o "$inside/coffee-portable" >"$WORK/make.out" 2>"$WORK/make.err" ||
  fail "the portable gift was not made"
[ ! -s "$WORK/make.err" ] || fail "making the portable gift said: $(cat "$WORK/make.err")"
"$tool" make "${gift_args[@]}" -o "$inside/coffee-lean" >/dev/null || fail "the lean gift was not made"
cat "$WORK/make.out"
mkdir "$inside/home" "$inside/elsewhere"
chown -R 1000:1000 "$inside"

# "${in_root[@]}" COMMAND...: runs COMMAND in the root as user 1000 with a
# bare environment, from a folder of its own; the root gets its own /proc in
# a mount namespace of its own. Every step execs the next, so a background
# start's $! is the player's own process. The environment names a platform
# the gift does not carry, as a Wayland desktop may.
start_xvfb
in_root=(unshare --mount -- sh -c 'mount -t proc proc "$0/proc" && exec chroot --userspec=1000:1000 "$0" "$@"'
  "$root" /usr/bin/env -i HOME="$at/home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" QT_QPA_PLATFORM=wayland
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$at/audio.raw" sh -c 'cd "$0" && exec "$@"' "$at/elsewhere")
now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }

# The lean gift: a message in words, at once.
status=0
"${in_root[@]}" "$at/coffee-lean" >"$WORK/lean.log" 2>&1 || status=$?
[ "$status" -eq 127 ] || fail "the lean gift ended with $status: $(cat "$WORK/lean.log")"
grep -q "coffee-lean: this jigsaw gift cannot start: .*libQt6Widgets.so.6" "$WORK/lean.log" ||
  fail "the lean gift said: $(cat "$WORK/lean.log")"
! grep -q "error while loading shared libraries" "$WORK/lean.log" || fail "the loader's own error came through"
sed -n 1p "$WORK/lean.log"

# The first start unpacks into the empty cache; the welcome window waits.
started=$(now)
"${in_root[@]}" "$at/coffee-portable" >"$WORK/player.log" 2>&1 &
PIDS+=($!)
main=$(wait_main_window 60) || fail "no main window: $(cat "$WORK/player.log")"
first=$(ms "$started" "$(now)")
wait_modal "$main" 60 >/dev/null || fail "no welcome window after the cut"
wait_still root
screenshot "$shots/portable_welcome.png"
xdotool key --clearmodifiers Return
wait_no_modal "$main" || fail "the welcome window stayed after Play"
music_heard() { [ "$(od -An -v -tu1 -w1 "$inside/audio.raw" 2>/dev/null | sort -u | wc -l)" -gt 32 ]; }
wait_until 20 music_heard || fail "no music was heard: $(cat "$WORK/player.log")"

# The board is the engine's: after Arrange in Grid it is what zodu-tool play shows.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
wait_still "$main"
before=$(picture_of "$main")
xdotool key --clearmodifiers alt+t
wait_menu "$main" >/dev/null || fail "Tools did not open"
xdotool key --clearmodifiers g
wait_changed "$main" "$before" || fail "Arrange in Grid changed nothing"
wait_still "$main"
import -window "$main" "$shots/portable_grid.png"
find_board "$shots/portable_grid.png" "$tool" "$inside/coffee-portable" ArrangeInGrid >/dev/null ||
  fail "the board in the root matches no board of zodu-tool play"
screenshot "$shots/portable_board.png"
kill "${PIDS[-1]}"
wait_gone "${PIDS[-1]}" 20 >/dev/null || true
cache="$inside/home/.cache/pemberloft-zodu"
folders=$(ls -A "$cache")
[ "$(echo "$folders" | wc -w)" -eq 2 ] || fail "the cache holds: $folders" # the lean gift's and this one

# What it carries goes with its copyright and licence, the long licences that
# Debian's copyright files point at among them.
unpacked=$(ls -d "$cache"/*/lib/libQt6Core.so.6)
unpacked=${unpacked%/lib/libQt6Core.so.6}
for licence in share/doc/libqt6core6/copyright share/doc/libfluidsynth3/copyright \
  share/doc/timgm6mb-soundfont/copyright share/common-licenses/LGPL-3 share/common-licenses/GPL-2; do
  [ -s "$unpacked/$licence" ] || fail "the portable gift lacks $licence"
done
cmp -s "$unpacked/share/common-licenses/GPL-2" /usr/share/common-licenses/GPL-2 ||
  fail "the portable gift's GPL-2 is not Debian's"

# The second start finds the folder unpacked.
inode=$(stat -c %i "$cache"/*/qt.conf)
started=$(now)
"${in_root[@]}" "$at/coffee-portable" >"$WORK/player2.log" 2>&1 &
PIDS+=($!)
main=$(wait_main_window 60) || fail "no main window at the second start: $(cat "$WORK/player2.log")"
second=$(ms "$started" "$(now)")
[ "$(stat -c %i "$cache"/*/qt.conf)" = "$inode" ] || fail "the second start unpacked again"
[ "$(ls -A "$cache")" = "$folders" ] || fail "the second start left: $(ls -A "$cache")"

# A soundfont no package installed goes in with a warning that names it.
cp /usr/share/sounds/sf2/TimGM6mb.sf2 "$WORK/own.sf2"
"$tool" make "${gift_args[@]}" --portable --soundfont "$WORK/own.sf2" -o "$WORK/own-font" \
  >/dev/null 2>"$WORK/own.err" || fail "the gift with its own soundfont was not made"
[ "$(cat "$WORK/own.err")" = "zodu-tool make: warning: $WORK/own.sf2 goes into the gift without its licence: no installed package holds it" ] ||
  fail "making a gift with an unlicensed soundfont said: $(cat "$WORK/own.err")"

"$tool" info "$inside/coffee-portable" >"$WORK/info.json" || fail "info cannot read the portable gift"
grep -q '"Portable": true' "$WORK/info.json" || fail "info does not see a portable gift"
echo "portable gift: $(stat -c %s "$inside/coffee-portable") bytes; to the main window: first start ${first} ms, second ${second} ms"
echo "ok: a portable gift in a minimal root"
