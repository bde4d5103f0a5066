#!/usr/bin/env bash
# A damaged gift: the error box with the damaged-file text, the main window
# stays up without a jigsaw, and closing still shows the farewell window.
# Arguments: PLAYER SHOT_DIR
player_bin=$(realpath "$1")
shots=$(realpath -m "$2")
source "$(dirname "$0")/xvfb_session.sh"
mkdir -p "$shots"
start_xvfb

gift="$WORK/damaged-gift"
cp "$player_bin" "$gift"
head -c 5000 /dev/zero >>"$gift"
cd "$WORK"
"$player_bin" "$gift" >"$WORK/player.log" 2>&1 &
player=$!
PIDS+=($player)

main=$(wait_main_window)
box=$(wait_window "Error")
screenshot "$shots/damaged.png"
xdotool key --window "$box" --clearmodifiers Return 2>/dev/null || xdotool key --clearmodifiers Return
sleep 1
kill -0 "$player" 2>/dev/null || fail "the main window did not stay up after the error"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key --clearmodifiers x
sleep 1.5
screenshot "$shots/damaged-farewell.png"
kill -0 "$player" 2>/dev/null || fail "the player ended before the farewell window"
xdotool key --clearmodifiers Escape
wait_gone "$player" 10 || fail "the player did not end after the farewell window"
echo "ok: damaged gift refused, window kept, farewell shown"
