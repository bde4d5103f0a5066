# Sourced by the end-to-end tests: a private Xvfb display, helpers to wait for
# windows and to take screenshots, and clean-up of everything started.
set -euo pipefail
export QT_QPA_PLATFORM=xcb
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zodu-e2e.XXXXXX")
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

start_xvfb() {
  exec 5>"$WORK/display"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(cat "$WORK/display")"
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

# wait_main_window [SECONDS]: prints the id of the player's main window. The
# splash windows carry the same title but are dialogs of the main window
# (transient for it), and their native windows come and go.
wait_main_window() {
  local seconds=${1:-20} id
  for _ in $(seq $((seconds * 10))); do
    for id in $(xdotool search --onlyvisible --name "^Pemberloft Zodu\$" 2>/dev/null || true); do
      if ! xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "window id"; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "no main window within ${seconds}s" >&2
  return 1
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

screenshot() { import -window root "$1"; }

fail() { echo "FAIL: $*" >&2; exit 1; }
