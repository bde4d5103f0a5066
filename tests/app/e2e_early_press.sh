#!/usr/bin/env bash
# The start never idles and the welcome window is shown once: the cut begins
# as soon as the windows are up, the welcome window stays up through it with
# Play off, and a Play pressed during the cut counts once the board is ready,
# with no second press. The gift is a large photo cut into many pieces on one
# core, so the press lands while the pieces are still being cut.
# Arguments: PLAYER TOOL SHOT_DIR (the zodu player and zodu-tool).
player=$(realpath "$1")
tool=$(realpath "$2")
shots=$(realpath -m "$3")
source "$(dirname "$0")/xvfb_session.sh"
source_dir=$(realpath "$(dirname "$0")/../..")
mkdir -p "$shots"

gift="$WORK/large"
"$tool" make --player "$player" --picture "$source_dir/assets/seeding.jpg" --full-size \
  --pieces 10000 --seed 9 -o "$gift" >/dev/null || fail "the gift was not made"

start_xvfb
cd "$WORK"
ZODU_TIMING=1 taskset -c 0 "$gift" >>"$WORK/player.log" 2>&1 &
pid=$!
PIDS+=("$pid")
main=$(wait_main_window) || fail "no main window"
# The welcome window, the main window's dialog, as soon as it is up.
splash=""
for _ in $(seq 200); do
  splash=$(transient_of "$main" any) && break
  sleep 0.01
done
[ -n "$splash" ] || fail "no welcome window up at the start"
xdotool key --window "$splash" Return 2>/dev/null || xdotool key Return
pressed=$(date +%s%N)
wait_no_modal "$main" 20 || fail "Play pressed during the cut did not count"
closed=$(date +%s%N)
wait_file_line() { grep -q "zodu timing: first paint" "$WORK/player.log"; }
wait_until 20 wait_file_line || fail "the board was never painted"
wait_still "$main" || fail "the board did not settle"
screenshot "$shots/early-press.png"
# The one press was enough: the welcome window does not come back to ask again.
no_modal "$main" || fail "the welcome window came back after the cut and asked again"
echo "ok: the welcome window took Play pressed at the start and closed $(((closed - pressed) / 1000000)) ms later"
