# Sourced by the end-to-end tests: a private Xvfb display, helpers that wait
# for what a step needs (a window, a modal box, a menu, a file, a picture that
# changes, settles or matches) instead of sleeping, screenshots, and clean-up
# of everything started. Every wait_* helper fails with a message on stderr
# when its time (in whole seconds) runs out.
set -euo pipefail
export QT_QPA_PLATFORM=xcb
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zodu-e2e.XXXXXX")
# Gifts unpack their players into the test's folder, not the user's cache;
# their tunes, locks and fallback saves stay in it too.
export XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data"
mkdir -m 700 "$XDG_RUNTIME_DIR"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# start_xvfb [WxH]: a display of that size (1024x768 unless given).
start_xvfb() {
  exec 5>"$WORK/display"
  Xvfb -displayfd 5 -screen 0 "${1:-1024x768}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(cat "$WORK/display")"
}

# wait_until SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds;
# fails when SECONDS have passed without.
wait_until() {
  local deadline=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# wait_window NAME [SECONDS]: prints the id of the first visible window of that name.
wait_window() {
  local name=$1 seconds=${2:-20} id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no window named '$name' within ${seconds}s" >&2
  return 1
}

# transient_of MAIN WHAT: prints the first visible window that belongs to the
# window MAIN and is WHAT: "modal" (a dialog waiting for its answer, as
# exec() shows it) or "menu" (an open drop-down menu).
transient_of() {
  local main id props
  main=$(printf '0x%x' "$1")
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null || true); do
    props=$(xprop -id "$id" WM_TRANSIENT_FOR _NET_WM_STATE _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
    grep -q "window id # $main\$" <<<"$props" || continue
    case $2 in
    modal) grep -q "_NET_WM_STATE_MODAL" <<<"$props" || continue ;;
    menu) grep -q "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU" <<<"$props" || continue ;;
    esac
    echo "$id"
    return 0
  done
  return 1
}

# wait_modal MAIN [SECONDS]: prints the id of the modal dialog of window MAIN
# (the welcome and farewell windows, message boxes) once it waits for input.
wait_modal() {
  local id
  for _ in $(seq $((${2:-20} * 10))); do
    if id=$(transient_of "$1" modal); then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no modal dialog of window $1 within ${2:-20}s" >&2
  return 1
}

# wait_no_modal MAIN [SECONDS]: waits until window MAIN has no modal dialog.
wait_no_modal() {
  wait_until "${2:-20}" no_modal "$1" ||
    { echo "window $1 still has a modal dialog after ${2:-20}s" >&2; return 1; }
}
no_modal() { ! transient_of "$1" modal >/dev/null; }

# wait_menu MAIN [SECONDS]: prints the id of the open drop-down menu of window MAIN.
wait_menu() {
  local id
  for _ in $(seq $((${2:-20} * 10))); do
    if id=$(transient_of "$1" menu); then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no open menu of window $1 within ${2:-20}s" >&2
  return 1
}

# wait_file PATH [SECONDS]: waits until PATH exists.
wait_file() {
  wait_until "${2:-20}" test -e "$1" || { echo "no file $1 within ${2:-20}s" >&2; return 1; }
}

# picture_of WINDOW [GEOMETRY]: prints a digest of what WINDOW ("root" for the
# whole screen) shows, or of its part GEOMETRY (WxH+X+Y).
picture_of() {
  if [ -n "${2:-}" ]; then
    import -window "$1" ppm:- | convert ppm:- -crop "$2" +repage ppm:- | md5sum
  else
    import -window "$1" ppm:- | md5sum
  fi
}

# wait_changed WINDOW DIGEST [SECONDS] [GEOMETRY]: waits until picture_of
# WINDOW [GEOMETRY] is no longer DIGEST.
wait_changed() {
  wait_until "${3:-20}" picture_differs "$1" "$2" "${4:-}" ||
    { echo "window $1 did not change within ${3:-20}s" >&2; return 1; }
}
picture_differs() { [ "$(picture_of "$1" "$3")" != "$2" ]; }

# wait_still WINDOW [SECONDS] [GEOMETRY]: waits until what WINDOW [GEOMETRY]
# shows has stayed the same for half a second (its painting is done).
wait_still() {
  local window=$1 seconds=${2:-20} geometry=${3:-}
  local deadline=$(($(date +%s%N) + seconds * 1000000000)) last="" since=0 now digest
  while :; do
    digest=$(picture_of "$window" "$geometry")
    now=$(date +%s%N)
    if [ "$digest" != "$last" ]; then
      last=$digest
      since=$now
    elif [ $((now - since)) -ge 500000000 ]; then
      return 0
    fi
    [ "$now" -lt "$deadline" ] || { echo "window $window still changing after ${seconds}s" >&2; return 1; }
    sleep 0.1
  done
}

# wait_match WINDOW GEOMETRY EXPECTED OUT [SECONDS]: waits until the part
# GEOMETRY (WxH+X+Y) of WINDOW equals the picture EXPECTED pixel for pixel. The
# last part taken is left in OUT; on failure, the number of differing pixels
# is printed.
wait_match() {
  local window=$1 geometry=$2 expected=$3 out=$4 seconds=${5:-20} differ
  local deadline=$(($(date +%s%N) + seconds * 1000000000))
  while :; do
    import -window "$window" ppm:- | convert ppm:- -crop "$geometry" +repage "$out"
    differ=$(compare -metric AE "$out" "$expected" null: 2>&1 || true)
    [ "$differ" = "0" ] && return 0
    [ "$(date +%s%N)" -lt "$deadline" ] || { echo "$differ"; return 1; }
    sleep 0.1
  done
}

# wait_main_window [SECONDS]: prints the id of the player's main window. The
# splash windows carry the same title but are dialogs of the main window
# (transient for it), and their native windows come and go: a window that is
# gone before its properties are read is none.
wait_main_window() {
  local seconds=${1:-20} id props
  for _ in $(seq $((seconds * 10))); do
    for id in $(xdotool search --onlyvisible --name "^Pemberloft Zodu\$" 2>/dev/null || true); do
      props=$(xprop -id "$id" WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
      if ! grep -q "window id" <<<"$props" && grep -q "= _NET_WM_WINDOW_TYPE_NORMAL\$" <<<"$props"; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "no main window within ${seconds}s" >&2
  return 1
}

# activate_window WINDOW: makes WINDOW the active window, or at least gives it
# the keyboard where the window manager takes no activation.
activate_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}

# start_player PROGRAM [ARGS...]: starts the player (a gift, or zodu and a
# gift) in the background, its output added to $WORK/player.log, and waits for
# its main window. Sets $pid (also kept for the clean-up) and $main, the main
# window's id: variables, not output, because a player started inside $(...)
# would be a child of that subshell, out of reach of wait and the clean-up.
start_player() {
  "$@" >>"$WORK/player.log" 2>&1 &
  pid=$!
  PIDS+=("$pid")
  main=$(wait_main_window) || fail "$1 showed no main window"
}

# pass_welcome MAIN: waits for the welcome window of window MAIN (modal from
# the start; its Play, pressed during the cut, counts once the board is
# ready), presses its default button Play, and waits until it is gone and the
# board, in the active main window, has settled.
pass_welcome() {
  wait_modal "$1" >/dev/null || fail "no welcome window after the cut"
  xdotool key --clearmodifiers Return
  wait_no_modal "$1" || fail "the welcome window stayed after Play"
  activate_window "$1"
  wait_still "$1" || fail "the board did not settle after Play"
}

# wait_gone PID [SECONDS]: waits for the process to end and returns its status.
wait_gone() {
  local pid=$1 seconds=${2:-20}
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
    sleep 0.1
  done
  echo "process $pid still running after ${seconds}s" >&2
  return 1
}

# find_board SHOT TOOL GIFT COMMAND: prints "WIDTH HEIGHT TOP", the board's
# size and its top in the main window's screenshot SHOT, taken after the menu
# command COMMAND (for example ArrangeInGrid). The board spans the window's
# width between the menu and toolbar above and the 28 pixels of the status
# line below; its top is where the window shows what zodu-tool play shows
# after the same command on a board of that size.
find_board() {
  local shot=$1 tool=$2 gift=$3 command=$4 window_w window_h y h
  read -r window_w window_h < <(identify -format '%w %h\n' "$shot")
  for y in $(seq 40 90); do
    h=$((window_h - 28 - y))
    printf 'cmd %s\nscreenshot board.png\n' "$command" |
      "$tool" play "$gift" --board "${window_w}x$h" --script - --out "$WORK/board$y" >/dev/null
    convert "$shot" -crop "${window_w}x$h+0+$y" +repage "$WORK/board$y/window.png"
    if [ "$(compare -metric AE "$WORK/board$y/window.png" "$WORK/board$y/board.png" null: 2>&1)" = "0" ]; then
      echo "$window_w $h $y"
      return 0
    fi
  done
  echo "the window after $command matches no board of zodu-tool play" >&2
  return 1
}

screenshot() { import -window root "$1"; }

fail() { echo "FAIL: $*" >&2; exit 1; }
