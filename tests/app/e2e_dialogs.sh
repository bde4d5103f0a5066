#!/usr/bin/env bash
# The remaining windows of the sample gift as a user opens them: the order
# form from the welcome window, then from the menus quick help, about box,
# order form (its first check, and Print with no printer installed), piece
# size (a bar moved redraws the preview, Apply cuts the board again), right
# mouse button (with its reminder) and the background colour (the board
# repainted in it). Each window is taken at its designed client size and
# kept as a screenshot; the toolbar is kept at 2x.
# Arguments: PLAYER SAMPLE_GIFT SHOT_DIR
player=$(realpath "$1")
sample=$(realpath "$2")
shots=$(realpath -m "$3")
source "$(dirname "$0")/xvfb_session.sh"
mkdir -p "$shots"
start_xvfb

cd "$WORK"
cp "$sample" "$WORK/gift"
start_player "$player" "$WORK/gift"
welcome=$(wait_modal "$main") || fail "no welcome window"

# menu KEYS...: the main window's menu opened with the first key (alt+LETTER),
# then the rest pressed in it. Menus are transient windows of the main window.
menu() {
  activate_window "$main"
  xdotool key --clearmodifiers "$1"
  wait_until 10 transient_of "$main" any >/dev/null || fail "menu $1 did not open"
  sleep 0.3
  shift
  xdotool key --clearmodifiers "$@"
}
# dialog NAME WxH: waits for the modal window, checks its client size and
# keeps its picture as dialog_NAME.png; prints its window id.
dialog() {
  local id size
  id=$(wait_modal "$main") || fail "no $1 window"
  size=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')
  [ "$size" = "$2" ] || fail "the $1 window is $size, not $2"
  # A window with a blinking text cursor never settles; half a second then.
  wait_still "$id" 3 2>/dev/null || sleep 0.5
  import -window "$id" "$shots/dialog_$1.png"
  echo "$id"
}
# wait_box MAIN FORM: prints the modal window that opened over FORM (a
# message box of the main window or of FORM), once it is there.
wait_box() {
  local main form id props
  main=$(printf '0x%x' "$1")
  form=$(printf '0x%x' "$2")
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null || true); do
      [ "$id" = "$2" ] && continue
      props=$(xprop -id "$id" WM_TRANSIENT_FOR _NET_WM_STATE 2>/dev/null) || continue
      grep -Eq "window id # ($main|$form)\$" <<<"$props" || continue
      grep -q "_NET_WM_STATE_MODAL" <<<"$props" || continue
      echo "$id"
      return 0
    done
    sleep 0.1
  done
  return 1
}
# shown ID: whether the window is mapped.
shown() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
not_shown() { ! shown "$1"; }
# click WINDOW X Y: a left click at a point of a window.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
closed() { wait_no_modal "$main" || fail "$1 stayed open"; }

# The welcome window's Order button opens the order form over it.
click "$welcome" 241 169
order=$(wait_box "$main" "$welcome") || fail "the welcome window's Order opened nothing"
size=$(xdotool getwindowgeometry "$order" | awk '/Geometry/ {print $2}')
[ "$size" = 595x598 ] || fail "Order opened a $size window, not the order form"
xdotool key --clearmodifiers Escape
wait_until 10 not_shown "$order" || fail "the order form stayed"
shown "$welcome" || fail "the welcome window went with the order form"
xdotool windowfocus --sync "$welcome" 2>/dev/null || true
pass_welcome "$main"

menu alt+h q
dialog quick_help 390x384 >/dev/null
xdotool key --clearmodifiers Return
closed "the quick help"

menu alt+h a
dialog about 397x216 >/dev/null
xdotool key --clearmodifiers Return
closed "the about box"

menu alt+h o
order=$(dialog order 595x598)
xdotool key --clearmodifiers Return # Print, with nothing filled in
box=$(wait_box "$main" "$order") || fail "Print with no name showed no message"
wait_still "$box" 5 && import -window "$box" "$shots/dialog_order_no_name.png"
xdotool key --clearmodifiers Return
wait_until 10 not_shown "$box" || fail "the message stayed"
shown "$order" || fail "the order form closed after its first check"
# The name field has the focus again; the rest follow in tab order.
xdotool windowfocus --sync "$order" 2>/dev/null || true
xdotool type --delay 20 "Ada Byron"
xdotool key Tab && xdotool type --delay 20 "1 St James's Square"
xdotool key Tab && xdotool type --delay 20 "London"
xdotool key Tab Tab && xdotool type --delay 20 "SW1Y 4JH"
xdotool key Tab Tab && xdotool type --delay 20 "ada@example.org"
xdotool key Tab && xdotool type --delay 20 "A magazine"
import -window "$order" "$shots/dialog_order_filled.png"
xdotool key --clearmodifiers Return # Print: no printer here
box=$(wait_box "$main" "$order") || fail "Print showed no message"
wait_still "$box" 5 && import -window "$box" "$shots/dialog_order_no_printer.png"
xdotool key --clearmodifiers Return
wait_until 10 not_shown "$box" || fail "the message stayed"
shown "$order" || fail "the order form did not stay open after the printing failed"
xdotool windowfocus --sync "$order" 2>/dev/null || true
xdotool key --clearmodifiers Escape
closed "the order form"

menu alt+t p
size=$(dialog piece_size 337x264)
# A strip of the board, without the status line's clock.
strip=600x360+0+75
board=$(picture_of "$main" "$strip")
preview=$(picture_of "$size" 213x194+10+13)
click "$size" 318 56 # the scale bar's right arrow: 110 %
wait_changed "$size" "$preview" 10 213x194+10+13 || fail "moving the scale bar did not redraw the preview"
wait_still "$size" 5
import -window "$size" "$shots/dialog_piece_size_110.png"
[ "$(picture_of "$main" "$strip")" = "$board" ] || fail "moving the bar changed the board before Apply"
click "$size" 281 156 # Apply
wait_changed "$main" "$board" 20 "$strip" || fail "Apply did not cut the board again"
xdotool key --clearmodifiers Escape
closed "the piece size dialog"
wait_still "$main" 10 "$strip"
import -window "$main" "$shots/dialog_piece_size_applied.png"

# Options > Advanced is the last entry of Options and has no mnemonic.
menu alt+o Up Right
sleep 0.3
xdotool key --clearmodifiers Down Return
mouse=$(dialog mouse_action 294x134)
click "$mouse" 40 75 # Alternative
xdotool key --clearmodifiers Return
box=$(wait_box "$main" "$mouse") || fail "no reminder of Rotating Pieces"
wait_still "$box" 5 && import -window "$box" "$shots/dialog_mouse_reminder.png"
xdotool key --clearmodifiers Return
closed "the reminder"

menu alt+o Up Right
sleep 0.3
xdotool key --clearmodifiers Return
colour=$(dialog background_color 529x405)
# The first basic colour of the second row; its pixel, as the dialog shows it.
chosen=$(convert "$shots/dialog_background_color.png" -format '%[hex:u.p{28,65}]' info:)
board=$(picture_of "$main" "$strip")
click "$colour" 28 65
click "$colour" 305 381 # OK
closed "the colour dialog"
wait_changed "$main" "$board" 10 "$strip" || fail "the new background colour was not painted"
wait_still "$main" 10 "$strip"
import -window "$main" "$WORK/colored.png"
cp "$WORK/colored.png" "$shots/dialog_background_applied.png"
# The board's top rows are the chosen colour itself, wherever no piece lies.
painted=$(convert "$WORK/colored.png" -fill black +opaque "#$chosen" -fill white -opaque "#$chosen" \
  -format '%[fx:int(mean*w*h)]' info:)
[ "$painted" -gt 300 ] || fail "the board shows the chosen colour #$chosen in only $painted pixels"

kill "$pid"
wait_gone "$pid" 10 || true

# The toolbar at twice the scale: its glyphs drawn anew, not blown up.
QT_SCALE_FACTOR=2 start_player "$player" "$WORK/gift"
pass_welcome "$main"
# Twice the size is larger than the screen: the window's top-left corner onto it.
xdotool windowmove --sync "$main" 0 0 2>/dev/null || xdotool windowmove "$main" 0 0
wait_still root 20 || true
# The menu bar and the toolbar: 41 + the menu's height, at twice the size.
import -window "$main" -crop 520x140+0+0 +repage "$shots/toolbar_2x.png"
echo "ok: order form from the welcome window; quick help, about, order form (checks, no printer), piece size (preview, Apply), mouse action, background colour; toolbar at 2x"
