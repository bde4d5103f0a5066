#!/usr/bin/env bash
# The sample gift as a user meets it: the main window and the welcome window
# come up, the jigsaw starts, File > Exit shows the farewell window, closing
# it ends the program and the extracted tune is gone. The tune is heard.
# A copy of the sample is played, so its saved game stays in the test's folder.
# Arguments: SAMPLE_GIFT SHOT_DIR
built_sample=$(realpath "$1")
shots=$(realpath -m "$2")
export SDL_AUDIODRIVER=disk
source "$(dirname "$0")/xvfb_session.sh"
export SDL_DISKAUDIOFILE="$WORK/audio.raw"
mkdir -p "$shots"
start_xvfb

cd "$WORK"
sample="$WORK/zodu-sample"
cp "$built_sample" "$sample"
start_player "$sample"
geometry=$(xdotool getwindowgeometry "$main" | grep Geometry | awk '{print $2}')
[ "$geometry" = "603x501" ] || fail "main window is $geometry, not 603x501"
ls "$XDG_RUNTIME_DIR"/jig*.mid >/dev/null 2>&1 || fail "the tune was not extracted into the run folder"
if ls "$WORK"/jig*.mid >/dev/null 2>&1; then fail "the tune was extracted into the current folder"; fi

# The welcome window waits for its answer once the cut is done.
wait_modal "$main" >/dev/null || fail "no welcome window after the cut"
wait_still root
screenshot "$shots/start.png"

# Play: the welcome window is the default-button dialog in front.
pass_welcome "$main"
# The tune plays once the jigsaw is on the board: the disk driver's file holds
# many different sample values, where silence has one.
music_heard() { [ "$(od -An -v -tu1 -w1 "$SDL_DISKAUDIOFILE" 2>/dev/null | sort -u | wc -l)" -gt 32 ]; }
wait_until 10 music_heard || fail "no music was heard"
wait_still root
screenshot "$shots/playing.png"

# File > Exit through the keyboard, then the farewell window's Close.
activate_window "$main"
xdotool key --clearmodifiers alt+f
wait_menu "$main" >/dev/null || fail "File did not open"
xdotool key --clearmodifiers x
wait_modal "$main" >/dev/null || fail "no farewell window after File > Exit"
wait_still root
screenshot "$shots/farewell.png"
kill -0 "$pid" 2>/dev/null || fail "the player ended before the farewell window"
xdotool key --clearmodifiers Escape
wait_gone "$pid" 10 || fail "the player did not end after the farewell window"
if ls "$XDG_RUNTIME_DIR"/jig*.mid >/dev/null 2>&1; then fail "the extracted tune was left behind"; fi
[ -f "$WORK/zodu-sample.sav" ] || fail "the farewell's Close with Save game ticked saved nothing"
echo "ok: start, play, farewell, exit"
