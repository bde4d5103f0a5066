#!/usr/bin/env bash
# The selection band in the real window, as a user drags it: a gift of the
# coffee picture on a plain board colour is started, Tools > Arrange at Edge
# clears the middle of the board, and a left drag over the empty middle must
# show, while the button is held, exactly what zodu-tool play shows after the
# same press and move: the board with the band's outline inverted. After the
# release the band is gone again, as in the tool.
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
xdotool key --clearmodifiers e # Arrange at Edge
wait_changed "$main" "$before" || fail "Arrange at Edge changed nothing"
wait_still "$main"
import -window "$main" "$shots/band_edge.png"
read -r board_w board_h top < <(find_board "$shots/band_edge.png" "$tool" "$gift" ArrangeAtEdge) ||
  fail "the arranged board matches no board of zodu-tool play"

# From a third to two thirds of the board: empty space, the pieces lie at the edges.
from_x=$((board_w / 3)); from_y=$((board_h / 3))
to_x=$((board_w * 2 / 3)); to_y=$((board_h * 2 / 3))

# What the board must show: the same press and move through zodu-tool play.
state=$(printf 'cmd ArrangeAtEdge\nscreenshot edge.png\ndown left %d %d\nmove %d %d\nscreenshot band.png\nstate\nup %d %d\nscreenshot released.png\n' \
  "$from_x" "$from_y" "$to_x" "$to_y" "$to_x" "$to_y" |
  "$tool" play "$gift" --board "${board_w}x$board_h" --script - --out "$WORK/expected" | sed -n 1p)
[[ "$state" == *'"DragState":2,'* ]] || fail "the tool's press at ($from_x, $from_y) started no band"
# The band in the tool's picture: its outline, and nothing else, inverted.
outline=$((2 * (to_x - from_x) + 2 * (to_y - from_y) - 4))
inverted=$(compare -metric AE "$WORK/expected/edge.png" "$WORK/expected/band.png" null: 2>&1 || true)
[ "$inverted" = "$outline" ] || fail "the tool's band changed $inverted pixels, not the outline's $outline"
cp "$WORK/expected/band.png" "$shots/band_expected.png"

# The drag in the window, in steps as a hand makes it; the button stays down.
board="${board_w}x$board_h+0+$top"
xdotool mousemove --sync --window "$main" "$from_x" $((from_y + top))
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync --window "$main" $((from_x + (to_x - from_x) * step / 8)) $((from_y + top + (to_y - from_y) * step / 8))
done
if ! differ=$(wait_match "$main" "$board" "$WORK/expected/band.png" "$WORK/band_board.png" 10); then
  cp "$WORK/band_board.png" "$shots/band_window.png"
  compare "$WORK/band_board.png" "$WORK/expected/band.png" "$shots/band_diff.png" 2>/dev/null || true
  xdotool mouseup 1
  fail "the band while dragged differs from the tool's in $differ pixels (see $shots/band_diff.png)"
fi
cp "$WORK/band_board.png" "$shots/band_window.png"

xdotool mouseup 1
if ! differ=$(wait_match "$main" "$board" "$WORK/expected/released.png" "$WORK/released_board.png" 10); then
  compare "$WORK/released_board.png" "$WORK/expected/released.png" "$shots/band_released_diff.png" 2>/dev/null || true
  fail "the board after the release differs from the tool's in $differ pixels (see $shots/band_released_diff.png)"
fi
echo "ok: the band shows while dragged and is gone after the release (board ${board_w}x$board_h at y $top)"
