#!/usr/bin/env bash
# The order form on a screen lower than the form (800 x 500, then the same
# screen at scale 2): the window lies on the screen and scrolls the form,
# the keyboard focus brings each field into view, and Print is reached with
# Tab and pressed, first into the name check, then into the printing itself
# (no printer here). Its pictures are kept as screenshots.
# Arguments: PLAYER SAMPLE_GIFT SHOT_DIR
player=$(realpath "$1")
sample=$(realpath "$2")
shots=$(realpath -m "$3")
source "$(dirname "$0")/xvfb_session.sh"
mkdir -p "$shots"
screen_w=800 screen_h=500
start_xvfb "${screen_w}x$screen_h"
cd "$WORK"
cp "$sample" "$WORK/gift"

# open_order: Help > Order full-version... in the main window; prints the form's id.
open_order() {
  activate_window "$main"
  xdotool key --clearmodifiers alt+h
  wait_until 10 transient_of "$main" menu >/dev/null || fail "the Help menu did not open"
  sleep 0.3
  xdotool key --clearmodifiers o
  wait_modal "$main" || fail "Order full-version... opened nothing"
}
# on_screen ID WHAT: fails unless the whole window lies on the screen; sets
# WIDTH and HEIGHT to its size.
on_screen() {
  local left top
  eval "$(xdotool getwindowgeometry --shell "$1")"
  read -r left top < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
  [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ $((left + WIDTH)) -le $screen_w ] &&
    [ $((top + HEIGHT)) -le $screen_h ] ||
    fail "$2 ${WIDTH}x$HEIGHT at $left,$top hangs off the ${screen_w} x $screen_h screen"
}
# wait_box FORM: prints the modal window that opened over the window FORM
# (a message box of it or of the main window).
wait_box() {
  local id props
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null || true); do
      [ "$id" = "$1" ] && continue
      props=$(xprop -id "$id" WM_TRANSIENT_FOR _NET_WM_STATE 2>/dev/null) || continue
      grep -Eq "window id # ($(printf '0x%x' "$main")|$(printf '0x%x' "$1"))\$" <<<"$props" || continue
      grep -q "_NET_WM_STATE_MODAL" <<<"$props" || continue
      echo "$id"
      return 0
    done
    sleep 0.1
  done
  return 1
}
shown() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
not_shown() { ! shown "$1"; }
# answer_box FORM NAME: waits for the message box over FORM, keeps its
# picture as NAME.png and answers it with Return.
answer_box() {
  local box
  box=$(wait_box "$1") || fail "no $2 message"
  wait_still "$box" 5 && import -window "$box" "$shots/$2.png"
  xdotool key --clearmodifiers Return
  wait_until 10 not_shown "$box" || fail "the $2 message stayed"
  xdotool windowfocus --sync "$1" 2>/dev/null || true
}

start_player "$player" "$WORK/gift"
pass_welcome "$main"
order=$(open_order)
on_screen "$order" "the order form"
# Lower than the form's 598 rows, with a scroll bar beside its 595 columns.
[ "$HEIGHT" -lt 598 ] || fail "the order form is $HEIGHT high on a $screen_h high screen"
[ "$WIDTH" -gt 595 ] || fail "the order form (${WIDTH}x$HEIGHT) has no room for its scroll bar"
wait_still "$order" 3 2>/dev/null || sleep 0.5
import -window "$order" "$shots/small_screen_order.png"

# The name field has the focus. Tab down to the last field, at the bottom of
# the form: the form scrolls, taking Print at the top right out of sight.
print_place=95x33+489+10
print_shown=$(picture_of "$order" "$print_place")
xdotool key --clearmodifiers Tab Tab Tab Tab Tab Tab Tab
wait_changed "$order" "$print_shown" 5 "$print_place" || fail "the form did not scroll to its last field"
wait_still "$order" 3 2>/dev/null || sleep 0.5
import -window "$order" "$shots/small_screen_order_bottom.png"
# Three more: the two check boxes, then Print, pressed with the space bar.
xdotool key --clearmodifiers Tab Tab Tab space
answer_box "$order" small_screen_order_no_name
shown "$order" || fail "the order form closed after its first check"

# The name field has the focus again, back at the top; the rest follow.
xdotool type --delay 20 "Ada Byron"
xdotool key Tab && xdotool type --delay 20 "1 St James's Square"
xdotool key Tab && xdotool type --delay 20 "London"
xdotool key Tab Tab && xdotool type --delay 20 "SW1Y 4JH"
xdotool key Tab Tab && xdotool type --delay 20 "ada@example.org"
xdotool key Tab && xdotool type --delay 20 "A magazine"
import -window "$order" "$shots/small_screen_order_filled.png"
xdotool key --clearmodifiers Tab Tab Tab space
answer_box "$order" small_screen_order_no_printer
shown "$order" || fail "the order form did not stay open after the printing failed"
xdotool key --clearmodifiers Escape
wait_no_modal "$main" || fail "the order form stayed open after Escape"
kill "$pid"
wait_gone "$pid" 10 || true

# At scale 2 the screen is 400 x 250 of the form's units: it scrolls both ways.
QT_SCALE_FACTOR=2 start_player "$player" "$WORK/gift"
pass_welcome "$main"
order=$(open_order)
on_screen "$order" "the order form at scale 2"
wait_still "$order" 3 2>/dev/null || sleep 0.5
import -window "$order" "$shots/small_screen_order_2x.png"
xdotool key --clearmodifiers Escape
wait_no_modal "$main" || fail "the order form at scale 2 stayed open after Escape"
echo "ok: the order form on an ${screen_w} x $screen_h screen and at scale 2: on the screen, scrolled to the focus, Print reached and pressed"
