#!/usr/bin/env bash
# bench/startup.sh [BUILD_DIR] [PIECES...]: the player's launch under Xvfb, for
# gifts of the 5312 x 2988 sample photo with its tune cut into 100, 1000 and
# 10,000 pieces (or the counts given), and once more for 1000 pieces without a
# tune. For each it prints the phases the player reports with ZODU_TIMING=1
# (process start, toolkit and window, gift read, the wait until the cut begins,
# the cut's shapes, the rest of the decode, the colour ranking, layout and
# mural, first paint), the decode's own length on its thread and what the cut
# adds after it, the time from launch until the
# pieces are shown, the peak RSS until then and, with a tune, the peak RSS
# after the welcome window is closed and the tune has played a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100 1000 10000)
bin=$build/bin
[ -x "$bin/zodu" ] && [ -x "$bin/zodu-tool" ] || {
  echo "bench/startup.sh: no player in $bin (scripts/build $build first)" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zodu-startup.XXXXXX")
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

# The photo is measured at its full size, also where the tool would scale it to a screen,
# and cut with one seed, so that runs compare.
full_size=()
"$bin/zodu-tool" make --help 2>&1 | grep -q -- --full-size && full_size=(--full-size)
make_gift() { # PIECES MUSIC(yes|no) OUT
  local music=()
  [ "$2" = no ] || music=(--music assets/greensleeves.mid)
  "$bin/zodu-tool" make --player "$bin/zodu" --picture assets/seeding.jpg "${music[@]}" \
    "${full_size[@]}" --pieces "$1" --seed 20040404 -o "$3" >/dev/null
}

# One launch: the phases as they arrive on stderr, timed from just before the
# launch on the same clock the player reports; then, with a tune, Return
# closes the welcome window and the peak is read again while it plays.
launch() { # GIFT LABEL MUSIC(yes|no)
  ZODU_TIMING=1 python3 - "$1" "$2" "$3" <<'EOF'
import os, signal, subprocess, sys, time

gift, label, music = sys.argv[1:4]

def peak_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0

launched = time.monotonic_ns() / 1e6
player = subprocess.Popen([gift], stderr=subprocess.PIPE, text=True)
phases = []
shown = None
deadline = time.monotonic() + 60
decoded = None  # (its length, the clock at its end) from the decode's own thread
for line in player.stderr:
    if line.startswith("zodu event: picture decoded"):
        took = float(line.split("decoded")[1].split(" ms")[0])
        decoded = (took, float(line.split("clock ")[1].split(" ms")[0]))
    if not line.startswith("zodu timing: "):
        continue
    name = line[len("zodu timing: "):].split("  ")[0].strip()
    clock = float(line.split("clock ")[1].split(" ms")[0])
    phases.append((name, clock))
    if name == "first paint":
        shown = clock
        break
    if time.monotonic() > deadline:
        break
if shown is None:
    player.kill()
    sys.exit(f"{label}: the pieces were never shown")
peak_shown = peak_mib(player.pid)

print(f"{label}")
previous = launched
for name, clock in phases:
    print(f"  {name:<20} {clock - previous:7.1f} ms")
    previous = clock
print(f"  {'launch to shown':<20} {shown - launched:7.1f} ms")
cut_start, cut_end = dict(phases).get("until the cut"), dict(phases).get("colours")
if decoded and cut_start and cut_end:
    # The shapes are cut while the picture decodes: how long the cut runs on
    # once the pixels are there, against the decode's own length.
    after = max(0.0, cut_end - max(decoded[1], cut_start))
    print(f"  {'decode, own thread':<20} {decoded[0]:7.1f} ms")
    print(f"  {'cut after decoding':<20} {after:7.1f} ms  ({after / decoded[0]:.2f} x the decode)")
print(f"  {'peak RSS at shown':<20} {peak_shown:7.1f} MiB")
if music == "yes":
    # The welcome window is modal: Return takes its default button, then the tune starts.
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "Return"], check=False)
    time.sleep(4)
    print(f"  {'peak RSS, tune on':<20} {peak_mib(player.pid):7.1f} MiB")
player.send_signal(signal.SIGTERM)
try:
    player.wait(timeout=20)
except subprocess.TimeoutExpired:
    player.kill()
EOF
  # The player saves its game at SIGTERM; the next launch must start anew.
  rm -f "$1.sav"
}

for n in "${counts[@]}"; do
  make_gift "$n" yes "$work/gift-$n"
  # The first launch after a build also loads the libraries from disk: once,
  # unreported, so that every launch reported starts as a user's second one does.
  [ "$n" != "${counts[0]}" ] || launch "$work/gift-$n" "warm-up" no >/dev/null
  launch "$work/gift-$n" "$n pieces, with the tune" yes
done
make_gift 1000 no "$work/gift-1000-silent"
launch "$work/gift-1000-silent" "1000 pieces, no tune" no
