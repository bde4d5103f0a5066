#!/usr/bin/env bash
# The player's command line before any window: --help and --version print on
# stdout and end with 0 without a display (an unreachable display shows that
# the toolkit never starts, as it would end the program with an abort); an
# unknown option prints the usage on stderr and ends with 2; with no display
# at all the player says so in one line and ends with 1, before it takes the
# gift's lock or writes anything; "--" lets a gift's name start with "-", and
# the offscreen platform still plays without a display.
# Arguments: ZODU ZODU_TOOL SAMPLE_GIFT
set -euo pipefail
zodu=$(realpath "$1")
tool=$(realpath "$2")
sample=$(realpath "$3")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zodu-command-line.XXXXXX")
player=""
cleanup() {
  [ -z "$player" ] || kill -KILL "$player" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir -m 700 "$WORK/run" "$WORK/gifts"
cp "$sample" "$WORK/gifts/-coffee"
cd "$WORK/gifts"
# Runs the player in a clean environment of the test's own: "run ENV... -- ARGS...",
# leaving its status in $code and its output in $WORK/out and $WORK/err.
run() {
  local env=()
  while [ "$1" != "--" ]; do
    env+=("$1")
    shift
  done
  shift
  code=0
  env -i HOME="$WORK" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$WORK/run" SDL_AUDIODRIVER=dummy \
    "${env[@]}" timeout 20 "$zodu" "$@" >"$WORK/out" 2>"$WORK/err" || code=$?
}
what() { echo "zodu $*: status $code, stdout: $(head -c 300 "$WORK/out"), stderr: $(head -c 300 "$WORK/err")"; }

# Help and version: with no display, and with one nobody answers on.
version=$("$tool" --version)
version=${version#zodu-tool }
for display in "" "DISPLAY=:4242 QT_QPA_PLATFORM=xcb"; do
  for args in --help -h "--help --bogus" "gift.zodu --help" "-h --version"; do
    # shellcheck disable=SC2086 # the words are the case's
    run $display -- $args
    [ "$code" -eq 0 ] && [ ! -s "$WORK/err" ] && [ "$(head -n 1 "$WORK/out")" = "Usage: zodu [GIFT]" ] ||
      fail "$(what "$args") [$display]"
  done
  # shellcheck disable=SC2086
  run $display -- --version
  [ "$code" -eq 0 ] && [ ! -s "$WORK/err" ] && [ "$(cat "$WORK/out")" = "zodu $version" ] ||
    fail "$(what --version) [$display], not zodu $version"
done

# A wrong command line: the fault and the usage on stderr, nothing on stdout.
for args in --bogus -x - "--versions" "-coffee extra" "-- -coffee extra"; do
  # shellcheck disable=SC2086
  run -- $args
  [ "$code" -eq 2 ] && [ ! -s "$WORK/out" ] && grep -q '^zodu: ' "$WORK/err" &&
    grep -q '^Usage: zodu \[GIFT\]$' "$WORK/err" || fail "$(what "$args")"
done
run -- ""
[ "$code" -eq 2 ] || fail "$(what '""')"
run -- --bogus
grep -q -- '--bogus' "$WORK/err" || fail "the unknown option is not named: $(cat "$WORK/err")"

# No display: one line, status 1, no lock taken and nothing written beside the
# gift. X11 and Wayland need one; "--" makes "--help" a gift's name.
for platform in "" "QT_QPA_PLATFORM=" "QT_QPA_PLATFORM=xcb" "QT_QPA_PLATFORM=wayland" \
  "QT_QPA_PLATFORM=wayland;xcb" "QT_QPA_PLATFORM=xcb:nograb" "DISPLAY= WAYLAND_DISPLAY="; do
  for args in "" "-- -coffee" "-- --help" "$WORK/gifts/-coffee"; do
    # shellcheck disable=SC2086
    run $platform -- $args
    [ "$code" -eq 1 ] && [ ! -s "$WORK/out" ] && [ "$(wc -l <"$WORK/err")" -eq 1 ] &&
      grep -q '^zodu: no display to show the jigsaw on' "$WORK/err" || fail "$(what "$args") [$platform]"
  done
done
[ -z "$(ls -A "$WORK/run")" ] || fail "a start without a display left $(ls -A "$WORK/run") in the run folder"
[ "$(ls -A "$WORK/gifts")" = "-coffee" ] || fail "a start without a display wrote $(ls -A "$WORK/gifts")"

# The offscreen platform needs no display: the gift named after "--" is read
# and cut (the bare player carries no jigsaw of its own to read instead).
env -i HOME="$WORK" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$WORK/run" SDL_AUDIODRIVER=dummy \
  QT_QPA_PLATFORM=offscreen ZODU_TIMING=1 "$zodu" -- -coffee >"$WORK/out" 2>"$WORK/err" &
player=$!
for _ in $(seq 300); do
  grep -q '^zodu timing: cut shapes' "$WORK/err" && break
  kill -0 "$player" 2>/dev/null || break
  sleep 0.1
done
grep -q '^zodu timing: cut shapes' "$WORK/err" ||
  fail "the offscreen player did not cut the gift named -coffee: $(head -c 2000 "$WORK/err")"
kill -TERM "$player"
wait "$player" || true
player=""
echo "ok: command line"
