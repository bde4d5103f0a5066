#!/usr/bin/env bash
# A resumed game asks for the board size it was saved with: the window grows
# toward it as far as the screen allows and stays whole on the screen (the
# 1024 x 768 display here, a board of 1000 x 720 saved). The player looks for
# the machine's own sound device: where there is none, it prints nothing of
# the sound system's lookups. A hint chosen from the Cheat menu flashes with
# the menu's pixels gone from the window, toolbar included. A second start of
# the gift being played says so and ends, leaving the first as it was.
# Arguments: PLAYER TOOL SHOT_DIR (the zodu player and zodu-tool).
player=$(realpath "$1")
tool=$(realpath "$2")
shots=$(realpath -m "$3")
source "$(dirname "$0")/xvfb_session.sh"
source_dir=$(realpath "$(dirname "$0")/../..")
mkdir -p "$shots"

gift="$WORK/wide"
"$tool" make --player "$player" --picture "$source_dir/assets/coffee.jpg" --pieces 12 --seed 5 \
  -o "$gift" >/dev/null || fail "the gift was not made"
printf 'save\n' | "$tool" play "$gift" --board 1000x720 --script - >/dev/null ||
  fail "the save of a wide board was not made"

start_xvfb
cd "$WORK"
SDL_AUDIODRIVER=alsa start_player "$gift"
pass_welcome "$main"
screenshot "$shots/resumed-wide.png"

# The frame's outer rectangle, as the window manager placed it.
eval "$(xdotool getwindowgeometry --shell "$main")"
read -r left top < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] || fail "the window begins off the screen at $left,$top"
[ $((left + WIDTH)) -le 1024 ] && [ $((top + HEIGHT)) -le 768 ] ||
  fail "the window ${WIDTH}x${HEIGHT} at $left,$top hangs off the 1024 x 768 screen"
[ "$WIDTH" -gt 900 ] || fail "the window did not grow toward the saved board (${WIDTH} wide)"
if grep -q "^ALSA lib" "$WORK/player.log"; then fail "the sound system's lookups were printed"; fi

# The toolbar and menu bar, as they look without a menu open.
bars="600x60+0+0"
activate_window "$main"
before=$(picture_of "$main" "$bars")
xdotool key --clearmodifiers alt+c
wait_menu "$main" >/dev/null || fail "the Cheat menu did not open"
xdotool key --clearmodifiers h
sleep 0.3 # inside the flashes, which take 0.8 s without serving the event loop
during=$(picture_of "$main" "$bars")
screenshot "$shots/hint-flash.png"
[ "$during" = "$before" ] || fail "the Cheat menu's pixels stayed on the window while the hint flashed"

sleep 1 # the flashes end
"$gift" >"$WORK/second.log" 2>&1 &
second=$!
PIDS+=("$second")
box=$(wait_window "Information" 20) || fail "the second start said nothing"
screenshot "$shots/second-start.png"
xdotool key --window "$box" --clearmodifiers Return 2>/dev/null || xdotool key --clearmodifiers Return
wait_gone "$second" 10 || fail "the second start did not end"
wait "$second" || fail "the second start ended with a failure"
kill -0 "$pid" 2>/dev/null || fail "the first player ended with the second start"
echo "ok: the resumed window (${WIDTH}x${HEIGHT} at $left,$top) lies whole on the screen; a second start ends"
