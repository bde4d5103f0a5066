#!/usr/bin/env bash
# A drag and a join in the real window, as a user makes them: a gift of the
# coffee picture on a plain board colour is started, Tools > Arrange in Grid
# lays the pieces out, piece 1 is dragged with the mouse next to piece 0 and
# dropped, and the board must then show exactly what zodu-tool play shows
# after the same drag on a board of the same size: the two pieces joined.
# The board's place in the window is found by matching the arranged grid.
# Arguments: PLAYER TOOL SHOT_DIR (the zodu player and zodu-tool).
player=$(realpath "$1")
tool=$(realpath "$2")
shots=$(realpath -m "$3")
source "$(dirname "$0")/xvfb_session.sh"
source_dir=$(realpath "$(dirname "$0")/../..")
mkdir -p "$shots"

# A board colour of its own: no system colour that the two hosts resolve apart;
# a seed of its own, so that every run meets the same cut.
gift="$WORK/coffee-gift"
"$tool" make --player "$player" --picture "$source_dir/assets/coffee.jpg" --back-color '$C08040' \
  --seed 20040404 -o "$gift" >/dev/null || fail "the gift was not made"

start_xvfb
cd "$WORK"
start_player "$gift"
pass_welcome "$main"
before=$(picture_of "$main")
xdotool key --clearmodifiers alt+t
wait_menu "$main" >/dev/null || fail "Tools did not open"
xdotool key --clearmodifiers g # Arrange in Grid
wait_changed "$main" "$before" || fail "Arrange in Grid changed nothing"
wait_still "$main"
import -window "$main" "$shots/drag_grid.png"

read -r board_w board_h top < <(find_board "$shots/drag_grid.png" "$tool" "$gift" ArrangeInGrid) ||
  fail "the arranged board matches no board of zodu-tool play"

# Where piece 1 lies after arranging, and where it fits against piece 0.
state=$(printf 'cmd ArrangeInGrid\nstate\n' | "$tool" play "$gift" --board "${board_w}x$board_h" --script - | sed -n 1p)
field() { # field INDEX NAME: a number of piece INDEX in the state line
  echo "$state" | grep -o "{\"Index\":$1,[^}]*}" | grep -o "\"$2\":-\?[0-9]*" | cut -d: -f2
}
"$tool" cut "$gift" --out "$WORK/cut" >/dev/null
home() { # home INDEX NAME: HomeX or HomeY of piece INDEX
  awk -v k="$1" -v key="\"$2\":" '$1 == "\"Index\":" && $2 == k"," {found = 1}
    found && $1 == key {sub(",", "", $2); print $2; exit}' "$WORK/cut/cut.json"
}
x1=$(field 1 Left); y1=$(field 1 Top); w1=$(field 1 Width); h1=$(field 1 Height)
fit_x=$(($(field 0 Left) + $(home 1 HomeX) - $(home 0 HomeX) + 3))
fit_y=$(($(field 0 Top) + $(home 1 HomeY) - $(home 0 HomeY) + 2))
from_x=$((x1 + w1 / 2)); from_y=$((y1 + h1 / 2))
to_x=$((from_x + fit_x - x1)); to_y=$((from_y + fit_y - y1))

# What the board must show: the same drag through zodu-tool play.
expected=$(printf 'cmd ArrangeInGrid\ndown left %d %d\nmove %d %d\nup %d %d\nscreenshot joined.png\n' \
  "$from_x" "$from_y" "$to_x" "$to_y" "$to_x" "$to_y" |
  "$tool" play "$gift" --board "${board_w}x$board_h" --script - --out "$WORK/expected")
[[ "$expected" == *'"SolvedCount":2,'* ]] || fail "the tool's drag from ($from_x, $from_y) joined nothing"

# The drag in the window, in steps as a hand makes it.
xdotool mousemove --sync --window "$main" "$from_x" $((from_y + top))
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync --window "$main" $((from_x + (to_x - from_x) * step / 8)) $((from_y + top + (to_y - from_y) * step / 8))
done
xdotool mouseup 1
cp "$WORK/expected/joined.png" "$shots/drag_expected.png"
if ! differ=$(wait_match "$main" "${board_w}x$board_h+0+$top" "$WORK/expected/joined.png" "$WORK/joined_board.png" 10); then
  import -window "$main" "$shots/drag_joined.png"
  compare "$WORK/joined_board.png" "$WORK/expected/joined.png" "$shots/drag_diff.png" 2>/dev/null || true
  fail "the board after the drag differs from the tool's in $differ pixels (see $shots/drag_diff.png)"
fi
import -window "$main" "$shots/drag_joined.png"
echo "ok: drag and join in the window (board ${board_w}x$board_h at y $top)"
