#!/usr/bin/env bash
# Auto-Solve! in the real window on the sample gift, as a user runs it from
# the Cheat menu: the solve window "Set speed" shows its pie filling while the
# pieces glide together, and "Stop!" ends it with the board standing still.
# Started again, File > Exit closes the window mid-solve: the farewell comes
# with the board still (auto-solve stopped first) and the game is saved. The
# next start resumes it, and Auto-Solve! at the speed bar's fastest solves it
# to the congratulations. Screenshots of the solve window mid-way and of the
# end go to the shot directory.
# Arguments: SAMPLE SHOT_DIR.
sample=$(realpath "$1")
shots=$(realpath -m "$2")
source "$(dirname "$0")/xvfb_session.sh"
mkdir -p "$shots"

# A copy of its own: the saved game lies beside the gift.
cp "$sample" "$WORK/sample"
start_xvfb
cd "$WORK"

# A menu of the main window is open: a nameless window that belongs to it.
# Once the solve window has been active, Qt opens the menus again as windows
# of the normal type, so the type is not asked.
menu_open() {
  local id props
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null || true); do
    props=$(xprop -id "$id" WM_TRANSIENT_FOR WM_NAME 2>/dev/null) || continue
    grep -q "window id # $(printf '0x%x' "$main")\$" <<<"$props" || continue
    grep -q '^WM_NAME(STRING) = $' <<<"$props" && return 0
  done
  return 1
}

# auto_solve: Cheat > Auto-Solve!; sets $solve to the solve window.
auto_solve() {
  activate_window "$main"
  xdotool key --clearmodifiers alt+c
  wait_until 20 menu_open || fail "the Cheat menu did not open"
  xdotool key --clearmodifiers a # Auto-Solve!
  solve=$(wait_window "Set speed") || fail "no solve window"
}

# click_in WINDOW X Y: a left click at (X, Y) of the window, held as a hand holds it.
click_in() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $2)) $((Y + $3))
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}

solve_window_gone() { ! xdotool search --onlyvisible --name '^Set speed$' >/dev/null 2>&1; }

start_player ./sample
pass_welcome "$main"
auto_solve
# Mid-way: the gauge has moved on twice.
gauge=$(picture_of "$solve")
wait_changed "$solve" "$gauge" 30 || fail "the pie did not fill"
wait_changed "$solve" "$(picture_of "$solve")" 30 || fail "the pie stopped filling"
import -window root "$shots/solve_midway.png"

click_in "$solve" 109 19 # Stop!
wait_until 10 solve_window_gone || fail "Stop! left the solve window up"
wait_still "$main" 10 || fail "the pieces went on moving after Stop!"
xdotool search --onlyvisible --name '^You solved it!$' >/dev/null 2>&1 && fail "solved before the stop"

# Closing mid-solve: the farewell finds the board standing still.
auto_solve
wait_changed "$main" "$(picture_of "$main")" 30 || fail "the second auto-solve moved nothing"
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers alt+f
wait_until 20 menu_open || fail "the File menu did not open"
xdotool key --clearmodifiers x # Exit
farewell=$(wait_modal "$main") || fail "no farewell window"
wait_still "$main" 10 || fail "auto-solve went on behind the farewell"
import -window root "$shots/solve_farewell.png"
xdotool windowactivate --sync "$farewell" 2>/dev/null || true
xdotool key --clearmodifiers Escape # Close, "Save game..." ticked
wait_gone "$pid" 20 || fail "the player did not end after the farewell"
[ -s "$WORK/sample.sav" ] || fail "no saved game after the close"

# Resumed, and solved to the end at the fastest speed.
start_player ./sample
pass_welcome "$main"
auto_solve
click_in "$solve" 145 47 # the speed bar, which then takes the keys
xdotool key --clearmodifiers End
wait_window "You solved it!" 120 >/dev/null || fail "no congratulations after auto-solve"
wait_still root 10
import -window root "$shots/solve_end.png"
echo "ok: auto-solve stopped, closed mid-way, resumed and solved to the congratulations"
