#!/usr/bin/env bash
# Damaged gifts: the error box with the damaged-file text, the main window
# stays up without a jigsaw, and closing still shows the farewell window and
# ends the player normally. Three gifts: one whose trailer is missing, one
# whose trailer asks for oddness 300, a setting the cut cannot take, and one
# with a good saved game whose picture is damaged after its header: neither
# the close nor a SIGTERM may write over that save.
# Arguments: PLAYER SHOT_DIR [TOOL] (TOOL: zodu-tool, by default the one the
# build puts beside the player).
player_bin=$(realpath "$1")
shots=$(realpath -m "$2")
tool=$(realpath "${3:-$(dirname "$1")/zodu-tool}")
source "$(dirname "$0")/xvfb_session.sh"
source_dir=$(realpath "$(dirname "$0")/../..")
mkdir -p "$shots"

# play_damaged GIFT NAME: starts the player on GIFT, answers the error box,
# then leaves through File > Exit and the farewell window.
play_damaged() {
  local gift=$1 name=$2 box
  start_player "$player_bin" "$gift"
  box=$(wait_window "Error")
  screenshot "$shots/$name.png"
  xdotool key --window "$box" --clearmodifiers Return 2>/dev/null || xdotool key --clearmodifiers Return
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "$name: the main window did not stay up after the error"
  activate_window "$main"
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key --clearmodifiers x
  sleep 1.5
  screenshot "$shots/$name-farewell.png"
  kill -0 "$pid" 2>/dev/null || fail "$name: the player ended before the farewell window"
  xdotool key --clearmodifiers Escape
  wait_gone "$pid" 10 || fail "$name: the player did not end normally after the farewell window"
}

start_xvfb
cd "$WORK"

gift="$WORK/damaged-gift"
cp "$player_bin" "$gift"
head -c 5000 /dev/zero >>"$gift"
play_damaged "$gift" damaged

# A sound gift with two bytes changed: Oddness (trailer offset 1203) := 300.
odd="$WORK/oddness-gift"
"$tool" make --player "$player_bin" --picture "$source_dir/assets/coffee.jpg" -o "$odd" >/dev/null ||
  fail "the gift was not made"
size=$(stat -c %s "$odd")
printf '\x2c\x01' | dd of="$odd" bs=1 seek=$((size - 3421 + 1203)) conv=notrunc status=none
play_damaged "$odd" damaged-oddness

# A good save of a sound gift, then its picture damaged after the header: the
# size is read, the decode fails, the start stops with its error.
saved="$WORK/saved-gift"
"$tool" make --player "$player_bin" --picture "$source_dir/assets/coffee.jpg" --seed 7 -o "$saved" \
  >/dev/null || fail "the gift was not made"
printf 'tick 5\nsave\n' | "$tool" play "$saved" --board 603x410 --script - >/dev/null ||
  fail "the good save was not made"
cp "$saved.sav" "$WORK/good.sav"
picture=$("$tool" info "$saved" | python3 -c 'import json,sys; print(json.load(sys.stdin)["trailer"]["PictureOffset"])')
head -c 4000 /dev/zero | tr '\0' '\377' |
  dd of="$saved" bs=1 seek=$((picture + 2000)) conv=notrunc status=none
play_damaged "$saved" damaged-picture
cmp -s "$saved.sav" "$WORK/good.sav" || fail "the close after a failed start wrote over the saved game"

start_player "$player_bin" "$saved"
wait_window "Error" >/dev/null
kill -TERM "$pid"
wait_gone "$pid" 10 || fail "the player did not end on SIGTERM"
cmp -s "$saved.sav" "$WORK/good.sav" || fail "SIGTERM after a failed start wrote over the saved game"
echo "ok: damaged gifts refused, window kept, farewell shown, player ended, the saved game kept"
