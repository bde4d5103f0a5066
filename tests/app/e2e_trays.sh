#!/usr/bin/env bash
# Tray windows in the real window: a saved game of the coffee gift is given
# two trays (tray 1 with pieces 0 to 5, tray 2 with pieces 6 to 9), as a
# saved game brings them, and resumed. Tray 2 is minimised with the box in its
# caption, tray 1 dragged by its caption (screenshot), tray 2 restored from its
# button on the tray bar; Ctrl+T makes tray 3, described in the tray popup's
# input box; nine more fill the tray bar past its room, and its scroll buttons
# move it; tray 4 is deleted from its button's popup; and the close saves the
# rest where they were left.
# Trays are found on the screen by their body's colour, $00C080FF, whose top
# line is drawn in the full colour.
# Arguments: PLAYER TOOL SHOT_DIR (the zodu player and zodu-tool).
player=$(realpath "$1")
tool=$(realpath "$2")
shots=$(realpath -m "$3")
source "$(dirname "$0")/xvfb_session.sh"
source_dir=$(realpath "$(dirname "$0")/../..")
mkdir -p "$shots"

# A seed of its own, so that every run meets the same cut.
gift="$WORK/coffee-gift"
"$tool" make --player "$player" --picture "$source_dir/assets/coffee.jpg" --back-color '$C08040' \
  --seed 20040404 -o "$gift" >/dev/null || fail "the gift was not made"
# The board the main window first has, less the tray bar that the trays bring.
printf 'save\n' | "$tool" play "$gift" --board 603x380 --script - >/dev/null || fail "no saved game"

# The trays into the saved game: the board state's tray count and stacking
# counter, each listed piece's tray (the third piece section) and the records.
python3 - "$gift.sav" <<'EOF' || fail "the saved game could not be given trays"
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
info, state = 4457, 4457
count = (len(data) - 4510) // 36
struct.pack_into("<H", data, state + 8, 3)        # TrayCount, the board included
struct.pack_into("<i", data, state + 23, 3)       # TrayStackCounter
trays_at = 4484 + 36 * count
for k in range(10):
    struct.pack_into("<H", data, 4484 + 34 * count + 2 * k, 1 if k < 6 else 2)
def tray(number, left, top, width, height, stamp, text):
    record = struct.pack("<HhhHHiIB", number, left, top, width, height, stamp, 0x00C080FF, 1)
    name = text.encode("ascii")
    return record + bytes([len(name)]) + name.ljust(128, b"\0")
records = tray(1, 20, 20, 240, 160, 1, "cup") + tray(2, 330, 170, 240, 180, 2, "saucer")
assert len(records) == 2 * 148
data[trays_at:trays_at] = records
open(path, "wb").write(data)
EOF

start_xvfb
cd "$WORK"
start_player "$gift"
pass_welcome "$main" # Play, "Resume game..." ticked
import -window "$main" "$shots/trays_resumed.png"

# pink_box SHOT [CROP]: "W H X Y" of the full tray colour's bounding box in
# the main window's screenshot (in the part CROP, WxH+X+Y), or nothing.
pink_box() {
  local crop=${2:-}
  convert "$1" ${crop:+-crop "$crop" +repage} -alpha off -fill black +opaque '#FF80C0' \
    -format '%@' info: 2>/dev/null | tr 'x+' '  ' | awk '$1 > 0'
}
eval "$(xdotool getwindowgeometry --shell "$main")" # WIDTH, HEIGHT of the window
# Above the tray bar and the status line, 58 pixels at the bottom.
board_h=$((HEIGHT - 58))
read -r w1 h1 x1 y1 < <(pink_box "$shots/trays_resumed.png" "300x${board_h}+0+0")
read -r w2 h2 x2 y2 < <(pink_box "$shots/trays_resumed.png" "$((WIDTH - 300))x${board_h}+300+0")
[ -n "${w1:-}" ] && [ "$w1" -gt 200 ] || fail "tray 1 does not show (${w1:-nothing} wide)"
[ -n "${w2:-}" ] && [ "$w2" -gt 200 ] || fail "tray 2 does not show (${w2:-nothing} wide)"
x2=$((x2 + 300))
[ $((x2 - x1)) -eq 310 ] && [ $((y2 - y1)) -eq 150 ] ||
  fail "the trays lie ($((x2 - x1)), $((y2 - y1))) apart, not (310, 150)"

press_at() { # press_at X Y: a press and release at the main window's (X, Y)
  xdotool mousemove --sync --window "$main" "$1" "$2"
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}

# Tray 2 minimised by the box in its caption, 25 pixels in from its right
# edge and 14 above its body.
before=$(picture_of "$main")
press_at $((x2 + w2 - 5)) $((y2 - 14))
xdotool mousemove --sync --window "$main" $((x2 + w2 / 2)) $((y2 + h2 / 2)) # leave the box
wait_changed "$main" "$before" || fail "the minimise box did nothing"
wait_still "$main"
import -window "$main" "$WORK/minimised.png"
[ -z "$(pink_box "$WORK/minimised.png" "$((WIDTH - 300))x${board_h}+300+0")" ] ||
  fail "tray 2 still shows after its minimise box"

# Tray 1 dragged by its caption, 40 right and 150 down, in steps.
xdotool mousemove --sync --window "$main" $((x1 + 40)) $((y1 - 14))
xdotool mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove --sync --window "$main" $((x1 + 40 + 8 * step)) $((y1 - 14 + 30 * step))
done
xdotool mouseup 1
wait_still "$main"
import -window "$main" "$shots/trays_dragged_minimised.png"
read -r _ _ nx ny < <(pink_box "$shots/trays_dragged_minimised.png" "${WIDTH}x${board_h}+0+0")
[ "${nx:-}" = $((x1 + 40)) ] && [ "${ny:-}" = $((y1 + 150)) ] ||
  fail "tray 1 lies at (${nx:-?}, ${ny:-?}), not ($((x1 + 40)), $((y1 + 150)))"

# Tray 2 restored by its button on the tray bar, above the status line:
# the second button, 52 pixels after the first at 32.
before=$(picture_of "$main")
press_at $((32 + 52 + 23)) $((HEIGHT - 28 - 15))
wait_changed "$main" "$before" || fail "the tray button did nothing"
wait_still "$main"
import -window "$main" "$shots/trays_restored.png"
read -r rw _ rx ry < <(pink_box "$shots/trays_restored.png" "$((WIDTH - 300))x${board_h}+300+0")
[ "${rw:-0}" -gt 200 ] && [ $((rx + 300)) -eq "$x2" ] && [ "$ry" -eq "$y2" ] ||
  fail "tray 2 did not come back where it was"

# Ctrl+T makes tray 3 at the last right press, which was none: at the corner,
# on top, with its button on the bar after the other two.
activate_window "$main"
before=$(picture_of "$main")
xdotool key --clearmodifiers ctrl+t
wait_changed "$main" "$before" || fail "Ctrl+T made no tray"
wait_still "$main"
import -window "$main" "$shots/trays_new.png"
read -r tw th tx ty < <(pink_box "$shots/trays_new.png" "200x150+0+0")
[ "${tw:-0}" -gt 90 ] && [ "${tx:-99}" -le 10 ] || fail "no new tray at the corner (${tw:-nothing} wide)"
# Its description from the tray popup's input box, opened by a right press
# inside it (it is empty, so no piece takes the press).
xdotool mousemove --sync --window "$main" $((tx + 40)) $((ty + 40))
before=$(picture_of root)
xdotool click 3
# A popup is a window of its own, not the menu bar's: the screen shows it.
wait_changed root "$before" || fail "the tray popup did not open"
wait_still root
import -window root "$shots/trays_popup.png"
xdotool key --clearmodifiers t # Tray Description...
box=$(wait_modal "$main") || fail "no description box"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool type --delay 20 "shelf"
import -window root "$shots/trays_description_box.png"
xdotool key --clearmodifiers Return
wait_no_modal "$main" || fail "the description box stayed"
wait_still "$main"
import -window "$main" "$shots/trays_described.png"

# Nine trays more make twelve, two more than the bar's ten buttons: its right
# scroll button moves the buttons by one, so button 1 gives way to button 11.
activate_window "$main"
for _ in 1 2 3 4 5 6 7 8 9; do
  before=$(picture_of "$main")
  xdotool key --clearmodifiers ctrl+t
  wait_changed "$main" "$before" || fail "Ctrl+T made no tray"
done
wait_still "$main"
bar="$((WIDTH - 2))x30+1+$((HEIGHT - 28 - 30))"
import -window "$main" "$shots/trays_bar_full.png"
before=$(picture_of "$main" "$bar")
press_at $((WIDTH - 4 - 12)) $((HEIGHT - 28 - 15)) # the right scroll button
wait_changed "$main" "$before" 20 "$bar" || fail "the right scroll button did not scroll the bar"
wait_still "$main"
import -window "$main" "$shots/trays_bar_scrolled.png"
before=$(picture_of "$main" "$bar")
press_at 16 $((HEIGHT - 28 - 15)) # the left scroll button, back
wait_changed "$main" "$before" 20 "$bar" || fail "the left scroll button did not scroll the bar back"
wait_still "$main"

# Tray 4, empty, deleted from its bar button's popup without a question: its
# button goes from the bar.
before=$(picture_of "$main" "$bar")
xdotool mousemove --sync --window "$main" $((32 + 3 * 52 + 23)) $((HEIGHT - 28 - 15))
screen=$(picture_of root)
xdotool click 3
wait_changed root "$screen" || fail "the bar button's popup did not open"
wait_still root
import -window root "$shots/trays_button_popup.png"
xdotool key --clearmodifiers d # Delete tray!
wait_changed "$main" "$before" 20 "$bar" || fail "the bar button's Delete tray! did nothing"
wait_still "$main"
no_modal "$main" || fail "an empty tray's delete asked a question"
import -window "$main" "$shots/trays_deleted.png"

# The close saves the trays as they were left.
activate_window "$main"
xdotool key --clearmodifiers alt+f
wait_menu "$main" >/dev/null || fail "the File menu did not open"
xdotool key --clearmodifiers x # Exit
farewell=$(wait_modal "$main") || fail "no farewell window"
xdotool windowactivate --sync "$farewell" 2>/dev/null || true
xdotool key --clearmodifiers Escape # Close, "Save game..." ticked
wait_gone "$pid" 20 || fail "the player did not end after the farewell"
python3 - "$gift.sav" <<'EOF' || fail "the saved trays are not where they were left"
import struct, sys
data = open(sys.argv[1], "rb").read()
trays = struct.unpack_from("<H", data, 4457 + 8)[0]
count = (len(data) - 4510 - 148 * (trays - 1)) // 36
at = 4484 + 36 * count
saved = {}
for k in range(trays - 1):
    number, left, top, width, height, stamp, color, opened = struct.unpack_from("<HhhHHiIB", data, at + 148 * k)
    saved[number] = (left, top, width, height, opened)
print(saved)
assert saved[1][:2] == (60, 170), saved
assert saved[2] == (330, 170, 240, 180, 1), saved
assert saved[3][:2] == (0, 0) and saved[3][4] == 1, saved
assert 4 not in saved and len(saved) == 11, saved
EOF
python3 - "$gift.sav" <<'EOF' || fail "the new tray's description was not saved"
import struct, sys
data = open(sys.argv[1], "rb").read()
trays = struct.unpack_from("<H", data, 4457 + 8)[0]
count = (len(data) - 4510 - 148 * (trays - 1)) // 36
at = 4484 + 36 * count
texts = {}
for k in range(trays - 1):
    number = struct.unpack_from("<H", data, at + 148 * k)[0]
    length = data[at + 148 * k + 19]
    texts[number] = data[at + 148 * k + 20 : at + 148 * k + 20 + length].decode()
assert texts.get(3) == "shelf", texts
EOF
echo "ok: resumed trays minimised, dragged, restored, a new one made and described, all saved"
