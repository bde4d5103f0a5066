#!/usr/bin/env bash
# The sample gift as a user meets it: the main window and the welcome window
# come up, the jigsaw starts, File > Exit shows the farewell window, closing
# it ends the program and the extracted tune is gone.
# Arguments: SAMPLE_GIFT SHOT_DIR
sample=$1
shots=$2
source "$(dirname "$0")/xvfb_session.sh"
mkdir -p "$shots"
start_xvfb

cd "$WORK"
"$sample" >"$WORK/player.log" 2>&1 &
player=$!
PIDS+=($player)

main=$(wait_window "Pemberloft Zodu")
geometry=$(xdotool getwindowgeometry "$main" | grep Geometry | awk '{print $2}')
[ "$geometry" = "603x501" ] || fail "main window is $geometry, not 603x501"
ls "$WORK"/jig*.mid >/dev/null 2>&1 || fail "the tune was not extracted into the current folder"

sleep 3 # the cut and the first paint
screenshot "$shots/start.png"

# Play: the welcome window is the default-button dialog in front.
xdotool key --clearmodifiers Return
sleep 1
screenshot "$shots/playing.png"

# File > Exit through the keyboard, then the farewell window's Close.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key --clearmodifiers x
sleep 1.5
screenshot "$shots/farewell.png"
kill -0 "$player" 2>/dev/null || fail "the player ended before the farewell window"
xdotool key --clearmodifiers Escape
wait_gone "$player" 10 || fail "the player did not end after the farewell window"
if ls "$WORK"/jig*.mid >/dev/null 2>&1; then fail "the extracted tune was left behind"; fi
echo "ok: start, play, farewell, exit"
