#!/usr/bin/env bash
# Damaged gifts: the error box with the damaged-file text, the main window
# stays up without a jigsaw, and closing still shows the farewell window and
# ends the player normally. Two gifts: one whose trailer is missing, and one
# whose trailer asks for oddness 300, a setting the cut cannot take.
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
  local gift=$1 name=$2 player main box
  "$player_bin" "$gift" >"$WORK/$name.log" 2>&1 &
  player=$!
  PIDS+=($player)
  main=$(wait_main_window)
  box=$(wait_window "Error")
  screenshot "$shots/$name.png"
  xdotool key --window "$box" --clearmodifiers Return 2>/dev/null || xdotool key --clearmodifiers Return
  sleep 1
  kill -0 "$player" 2>/dev/null || fail "$name: the main window did not stay up after the error"
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key --clearmodifiers x
  sleep 1.5
  screenshot "$shots/$name-farewell.png"
  kill -0 "$player" 2>/dev/null || fail "$name: the player ended before the farewell window"
  xdotool key --clearmodifiers Escape
  wait_gone "$player" 10 || fail "$name: the player did not end normally after the farewell window"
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
echo "ok: damaged gifts refused, window kept, farewell shown, player ended"
