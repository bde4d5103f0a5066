#!/usr/bin/env bash
# The life of one jigsaw in the real window, as a user lives it: a gift of a
# few small pieces is started, arranged and one join made by dragging; closing with
# "Save game..." ticked writes the saved game. The next start resumes it
# behind "Resume game...", and the board shows exactly what zodu-tool play
# --resume shows. A join more, then SIGTERM: the player ends on its own and
# its save resumes with that join. The third start solves the puzzle by
# dragging: the congratulations and then the whole picture appear. Then a
# close with "Save game..." unticked keeps the older save, unticking "Resume
# game..." deletes it for a new game, and Restart starts over.
# Arguments: PLAYER TOOL SHOT_DIR (the zodu player and zodu-tool).
player=$(realpath "$1")
tool=$(realpath "$2")
shots=$(realpath -m "$3")
source "$(dirname "$0")/xvfb_session.sh"
source_dir=$(realpath "$(dirname "$0")/../..")
mkdir -p "$shots"

# A small picture, so that its eight pieces lie apart on the arranged board,
# and a seed of its own, so that every run meets the same cut.
convert "$source_dir/assets/coffee.jpg" -resize 240x160 "$WORK/small.jpg"
gift="$WORK/small"
"$tool" make --player "$player" --picture "$WORK/small.jpg" --back-color '$C08040' \
  --pieces 9 --seed 20040404 -o "$gift" >/dev/null || fail "the gift was not made"
save="$WORK/small.sav"

start_xvfb
cd "$WORK"

# menu KEY ITEM: the menu of the Alt+KEY accelerator, then its item ITEM.
menu() {
  activate_window "$main"
  xdotool key --clearmodifiers "alt+$1"
  wait_menu "$main" >/dev/null || fail "the menu alt+$1 did not open"
  xdotool key --clearmodifiers "$2"
}

# untick_box: clicks the welcome or farewell window's check box ("Resume
# game..." or "Save game...").
untick_box() {
  local splash digest
  splash=$(wait_modal "$main") || fail "no welcome or farewell window"
  digest=$(picture_of "$splash")
  xdotool mousemove --window "$splash" 299 189 click 1
  wait_changed "$splash" "$digest" 5 || fail "the check box did not change"
}
# close_player SAVE: File > Exit, then Close with "Save game..." ticked (yes) or unticked (no).
close_player() {
  menu f x # File > Exit
  wait_modal "$main" >/dev/null || fail "no farewell window after File > Exit"
  [ "$1" = yes ] || untick_box
  xdotool key --clearmodifiers Escape
  wait_gone "$pid" 10 || fail "the player did not end after the farewell window"
}

# drag FROM_X FROM_Y TO_X TO_Y: a left drag on the board in steps, as a hand makes it.
drag() {
  xdotool mousemove --window "$main" "$1" $(($2 + top))
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$main" $(($1 + ($3 - $1) * step / 6)) $(($2 + top + ($4 - $2) * step / 6))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  wait_still "$main" 5 || fail "the board did not settle after the drop"
}

# tool_state SCRIPT [--resume]: the last state line of zodu-tool play after SCRIPT.
tool_state() {
  printf '%b' "$1" | "$tool" play "$gift" --board "${board_w}x$board_h" ${2:-} --script - | tail -n 1
}
solved_count() { echo "$1" | grep -o '"SolvedCount":[0-9]*' | cut -d: -f2; }
# next_join STATE: the drag that joins the next loose piece to piece 0's group.
next_join() { echo "$1" | python3 "$source_dir/tests/app/next_join.py" "$WORK/cut/cut.json"; }
# join_by_hand SCRIPT [--resume]: makes the next join in the window and prints
# the script with that drag added; fails when the tool's same drag joins nothing.
join_by_hand() {
  local before after fx fy tx ty
  before=$(tool_state "$1" ${2:-})
  read -r fx fy tx ty < <(next_join "$before") || fail "no piece left to join"
  drag "$fx" "$fy" "$tx" "$ty"
  local script="$1down left $fx $fy\nmove $tx $ty\nup $tx $ty\n"
  after=$(tool_state "$script" ${2:-})
  [ "$(solved_count "$after")" -gt "$(solved_count "$before")" ] || fail "the drag from ($fx, $fy) joined nothing"
  echo "$script"
}
board_shot() { # board_shot NAME: the board part of the main window
  import -window "$main" "$shots/$1.png"
  convert "$shots/$1.png" -crop "${board_w}x$board_h+0+$top" +repage "$WORK/$1_board.png"
}
same_board() { # same_board NAME TOOL_PNG WHAT
  local differ
  differ=$(compare -metric AE "$WORK/$1_board.png" "$2" "$shots/$1_diff.png" 2>&1) || true
  [ "$differ" = "0" ] || fail "$3: the board differs from the tool's in $differ pixels (see $shots/$1_diff.png)"
}
"$tool" cut "$gift" --out "$WORK/cut" >/dev/null

# 1. A new game: arranged in a grid, the board found by matching the tool's grid, one join.
start_player "$gift"
pass_welcome "$main"
menu t g # Tools > Arrange in Grid
wait_still "$main" || fail "the board did not settle after arranging"
import -window "$main" "$shots/save_grid.png"
read -r board_w board_h top < <(find_board "$shots/save_grid.png" "$tool" "$gift" ArrangeInGrid) ||
  fail "the arranged board matches no board of zodu-tool play"

script=$(join_by_hand 'cmd ArrangeInGrid\n')
joined=$(solved_count "$(tool_state "$script")")
sleep 1 # the clock runs
menu f x # File > Exit
wait_modal "$main" >/dev/null || fail "no farewell window after File > Exit"
wait_still root
screenshot "$shots/save_farewell.png"
xdotool key --clearmodifiers Escape # Close, with "Save game..." ticked
wait_gone "$pid" 10 || fail "the player did not end after the farewell window"
[ -f "$save" ] || fail "closing with Save game ticked wrote no saved game"
info=$("$tool" info "$save") || fail "zodu-tool info cannot read the saved game"
echo "$info" | tr -d ' \n' | grep -q "\"SolvedCount\":$joined," || fail "the saved game does not hold the join"
if ls "$WORK"/*.sav.* >/dev/null 2>&1; then fail "a temporary file of the save was left behind"; fi

# 2. The next start resumes behind "Resume game...": the board is the tool's resumed board.
start_player "$gift"
wait_modal "$main" >/dev/null || fail "no welcome window after the cut"
wait_still root
screenshot "$shots/save_resume_offer.png"
pass_welcome "$main"
board_shot save_resumed
printf 'screenshot resumed.png\n' |
  "$tool" play "$gift" --board "${board_w}x$board_h" --resume --script - --out "$WORK/expected" >/dev/null
same_board save_resumed "$WORK/expected/resumed.png" "the resumed game"

# A join more, then SIGTERM: the player ends by itself, no window, the save holds the join.
script=$(join_by_hand '' --resume)
joined=$(solved_count "$(tool_state "$script" --resume)")
kill -TERM "$pid"
wait_gone "$pid" 10 || fail "the player did not end on SIGTERM"
"$tool" info "$save" | tr -d ' \n' | grep -q "\"SolvedCount\":$joined," || fail "SIGTERM did not save the game"
if ls "$XDG_RUNTIME_DIR"/jig*.mid >/dev/null 2>&1; then fail "the music file was left behind at SIGTERM"; fi

# 3. The last join by dragging: the congratulations, then the whole picture.
start_player "$gift"
pass_welcome "$main"
script=''
pieces=$(tool_state '' --resume | grep -o '"PieceCount":[0-9]*' | cut -d: -f2)
while [ "$(solved_count "$(tool_state "$script" --resume)")" -lt "$pieces" ]; do
  script=$(join_by_hand "$script" --resume)
done
wait_window "You solved it!" 5 >/dev/null || fail "no congratulations after the last join"
wait_still root
screenshot "$shots/save_congrats.png"
digest=$(picture_of root)
xdotool key --clearmodifiers Return # OK
wait_changed root "$digest" 5 || fail "the congratulations did not close"
wait_modal "$main" 5 >/dev/null || fail "no zoom window after the congratulations"
wait_still root
screenshot "$shots/save_zoom.png"
# The zoom window covers the screen: the screen's middle shows the picture, not the board colour.
zoom_pixel=$(convert "$shots/save_zoom.png" -format '%[pixel:p{512,384}]' info:)
[ "$zoom_pixel" != "srgb(64,128,192)" ] || fail "no zoom picture after the congratulations"
xdotool click 1
wait_no_modal "$main" 5 || fail "a click did not close the zoom window"
wait_still "$main"
board_shot save_solved
close_player yes
"$tool" info "$save" | tr -d ' \n' | grep -q '"Solved":true' || fail "the solved game was not saved as solved"

# 4. Closing with "Save game..." unticked leaves the older save as it was.
cp "$save" "$WORK/older.sav"
start_player "$gift"
pass_welcome "$main"
close_player no
cmp -s "$save" "$WORK/older.sav" || fail "closing with Save game unticked changed the saved game"

# 5. Unticking "Resume game..." deletes the save and starts the gift anew, as
#    the tool lays out a new game; Restart does the same after its question.
start_player "$gift"
untick_box
screenshot "$shots/save_declined.png"
pass_welcome "$main"
[ ! -e "$save" ] || fail "declining to resume left the saved game"
printf 'screenshot new.png\n' | "$tool" play "$gift" --board "${board_w}x$board_h" --script - --out "$WORK/new" >/dev/null
board_shot save_new_game
same_board save_new_game "$WORK/new/new.png" "the game after declining to resume"
close_player yes
[ -f "$save" ] || fail "the new game was not saved"
start_player "$gift"
pass_welcome "$main"
menu t r # Tools > Restart
wait_modal "$main" 5 >/dev/null || fail "Restart asked nothing"
wait_still root
screenshot "$shots/save_restart_question.png"
xdotool key --clearmodifiers Return # Yes
wait_no_modal "$main" || fail "the question stayed"
wait_still "$main"
[ ! -e "$save" ] || fail "Restart left the saved game"
board_shot save_restarted
same_board save_restarted "$WORK/new/new.png" "the restarted game"
close_player no
echo "ok: saved, resumed, kept on SIGTERM, solved with congratulations, unticked close, declined resume, restart (board ${board_w}x$board_h at y $top)"
