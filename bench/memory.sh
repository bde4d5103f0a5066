#!/usr/bin/env bash
# bench/memory.sh [BUILD_DIR]: the player's memory on a large window. A gift
# of the sample photo scaled to 1920 x 1080, with its tune, is started under
# Xvfb on a 1920 x 1080 screen; its window is made as large as the screen (no
# window manager: resized by hand), the welcome window is closed and the tune
# plays for a few seconds. Prints the peak RSS when the pieces are first shown,
# after the window is maximised and with the tune on, and what the RSS is
# made of then: anonymous memory (the heap and the bitmaps), mapped files (the
# libraries) and shared memory (the window's backing store), and the threads.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/bin
[ -x "$bin/zodu" ] && [ -x "$bin/zodu-tool" ] || {
  echo "bench/memory.sh: no player in $bin (scripts/build $build first)" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zodu-memory.XXXXXX")
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
# The tune is synthesised as it would be for a speaker, into a file nobody reads.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
# The gift unpacks its player into the work folder, not the user's cache.
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
mkdir -m 700 "$XDG_RUNTIME_DIR"

convert assets/seeding.jpg -resize '1920x1080!' "$work/photo.jpg"
"$bin/zodu-tool" make --player "$bin/zodu" --picture "$work/photo.jpg" \
  --music assets/greensleeves.mid --full-size --seed 1 -o "$work/gift" >/dev/null

ZODU_TIMING=1 python3 - "$work/gift" <<'EOF'
import signal, subprocess, sys, time

gift = sys.argv[1]

def status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as lines:
        for line in lines:
            key, _, value = line.partition(":")
            fields[key] = value.split()[0] if value.split() else ""
    return fields

def mib(pid, key):
    return int(status(pid)[key]) / 1024

def main_window():
    # The splash windows carry the same title but are transient for the main one.
    for _ in range(200):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Pemberloft Zodu$"],
                               capture_output=True, text=True).stdout.split()
        for window in found:
            props = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE"],
                                   capture_output=True, text=True).stdout
            if "window id" not in props and "_NET_WM_WINDOW_TYPE_NORMAL" in props:
                return window
        time.sleep(0.1)
    sys.exit("the main window was never shown")

player = subprocess.Popen([gift], stderr=subprocess.PIPE, text=True)
for line in player.stderr:
    if line.startswith("zodu timing: first paint"):
        break
else:
    sys.exit("the pieces were never shown")
# The rest of the player's output is read on, so that it never waits for room.
subprocess.Popen(["cat"], stdin=player.stderr, stdout=subprocess.DEVNULL)
window = main_window()
print(f"  {'peak RSS at shown':<22} {mib(player.pid, 'VmHWM'):7.1f} MiB")
subprocess.run(["xdotool", "windowmove", window, "0", "0"], check=True)
subprocess.run(["xdotool", "windowsize", "--sync", window, "1920", "1080"], check=True)
time.sleep(1)
print(f"  {'peak RSS, maximised':<22} {mib(player.pid, 'VmHWM'):7.1f} MiB")
# The welcome window is modal: Return takes its default button, then the tune starts.
subprocess.run(["xdotool", "key", "Return"], check=False)
time.sleep(4)
print(f"  {'peak RSS, tune on':<22} {mib(player.pid, 'VmHWM'):7.1f} MiB")
for key, name in (("RssAnon", "heap and bitmaps"), ("RssFile", "mapped files"),
                  ("RssShmem", "backing store")):
    print(f"  {'RSS, ' + name:<22} {mib(player.pid, key):7.1f} MiB")
print(f"  {'threads':<22} {status(player.pid)['Threads']:>7}")
player.send_signal(signal.SIGTERM)
try:
    player.wait(timeout=20)
except subprocess.TimeoutExpired:
    player.kill()
EOF
