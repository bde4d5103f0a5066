#!/usr/bin/env bash
# The gift's launcher on this machine, with small probe programs as the
# player: it unpacks the bundle once into the cache folder and starts the
# player with the gift's path (or the user's arguments); a second start
# unpacks nothing; eight gifts starting at once share one unpack; a dead
# unpack's part folder and a folder missing its player are made anew; old
# folders of other bundles go; a damaged gift and a player whose library is
# missing end with a message in words, not the loader's.
# Arguments: TOOL SOURCE_DIR
set -euo pipefail
tool=$(realpath "$1")
source_dir=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zodu-launcher.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$WORK"
unset XDG_CACHE_HOME
export HOME="$WORK/home" PROBE_OUT="$WORK/probe.out"
mkdir -p "$HOME"
cache="$HOME/.cache/pemberloft-zodu"

# The probe records its arguments and the soundfont it was pointed at.
cat >probe <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >"$PROBE_OUT"
EOF
chmod +x probe
make_gift() { # make_gift PLAYER OUT [make options]
  local player=$1 out=$2
  shift 2
  "$tool" make --player "$player" --picture "$source_dir/assets/coffee.jpg" -o "$out" "$@" >/dev/null
}
key_of() { "$tool" info "$1" | sed -n 's/.*"Key": "\([0-9a-f]*\)".*/\1/p'; }
field_of() { "$tool" info "$1" | sed -n "s/.*\"$2\": \\([0-9]*\\).*/\\1/p"; }

make_gift "$WORK/probe" gift
key=$(key_of gift)
[ ${#key} -eq 16 ] || fail "info shows no bundle key for a launched gift"

# First start from another folder: the player gets the gift's full path.
mkdir elsewhere
(cd elsewhere && ../gift) || fail "the first start failed"
[ "$(cat "$PROBE_OUT")" = "$WORK/gift" ] || fail "the player was given '$(cat "$PROBE_OUT")'"
cmp -s probe "$cache/$key/zodu" || fail "the unpacked player differs from the one bundled"
[ -x "$cache/$key/zodu" ] || fail "the unpacked player is not executable"
[ "$(ls -A "$cache")" = "$key" ] || fail "the cache holds more than the bundle's folder: $(ls -A "$cache")"

# A second start unpacks nothing; the user's arguments reach the player.
inode=$(stat -c %i "$cache/$key/zodu")
./gift other.zodu "two words" || fail "the second start failed"
[ "$(stat -c %i "$cache/$key/zodu")" = "$inode" ] || fail "the second start unpacked again"
[ "$(cat "$PROBE_OUT")" = $'other.zodu\ntwo words' ] || fail "the arguments arrived as '$(cat "$PROBE_OUT")'"

# XDG_CACHE_HOME when it is absolute; a relative one is ignored.
XDG_CACHE_HOME="$WORK/xdg" ./gift || fail "the start with XDG_CACHE_HOME failed"
[ -x "$WORK/xdg/pemberloft-zodu/$key/zodu" ] || fail "XDG_CACHE_HOME was not used"
XDG_CACHE_HOME=relative ./gift || fail "the start with a relative XDG_CACHE_HOME failed"
[ ! -e relative ] || fail "a relative XDG_CACHE_HOME was used"

# Eight starts at once: one folder, made once, and nothing half-made left.
rm -rf "$cache"
pids=()
for k in $(seq 8); do
  PROBE_OUT="$WORK/probe.$k" ./gift "start $k" &
  pids+=($!)
done
for k in $(seq 8); do
  wait "${pids[$((k - 1))]}" || fail "start $k of eight at once failed"
  [ "$(cat "$WORK/probe.$k")" = "start $k" ] || fail "start $k of eight at once ran no player"
done
[ "$(ls -A "$cache")" = "$key" ] || fail "eight starts at once left: $(ls -A "$cache")"

# A dead unpack's part folder and lock go; a folder missing its player is made again.
rm -rf "$cache/$key"
mkdir -p "$cache/$key.part-dead00/lib"
head -c 100 probe >"$cache/$key.part-dead00/zodu"
touch "$cache/$key.lock"
./gift || fail "the start after a dead unpack failed"
[ "$(ls -A "$cache")" = "$key" ] || fail "a dead unpack left: $(ls -A "$cache")"
cmp -s probe "$cache/$key/zodu" || fail "the player made after a dead unpack differs"
rm "$cache/$key/zodu"
./gift || fail "the start after the player was removed failed"
cmp -s probe "$cache/$key/zodu" || fail "a folder missing its player was not made again"

# Other bundles' folders unused for 30 days go, with parts that will never end.
mkdir -p "$cache/0123456789abcdef" "$cache/fedcba9876543210" "$cache/0123456789abcdef.part-x1y2z3"
touch -d '40 days ago' "$cache/0123456789abcdef"
touch -d '2 days ago' "$cache/0123456789abcdef.part-x1y2z3"
./gift || fail "the start among old folders failed"
[ "$(ls -A "$cache" | sort | tr '\n' ' ')" = "$(printf '%s\n' "$key" fedcba9876543210 | sort | tr '\n' ' ')" ] ||
  fail "the old folders were not sorted out: $(ls -A "$cache")"

# A damaged bundle: a message and no folder, half-made or whole.
launcher_bytes=$(field_of gift LauncherBytes)
bundle_bytes=$(field_of gift BundleBytes)
cp gift header-damaged
printf 'X' | dd of=header-damaged bs=1 seek="$launcher_bytes" conv=notrunc status=none
cp gift frame-damaged
printf '\xff\xff\xff\xff' | dd of=frame-damaged bs=1 seek=$((launcher_bytes + 48 + bundle_bytes / 2)) conv=notrunc status=none
for damaged in header-damaged frame-damaged; do
  rm -rf "$cache"
  status=0
  "./$damaged" 2>err || status=$?
  [ "$status" -eq 1 ] || fail "$damaged ended with $status"
  grep -q "^$damaged: .*\(damaged\|cannot unpack\)" err || fail "$damaged said: $(cat err)"
  [ -z "$(ls -A "$cache" 2>/dev/null | grep -v '\.lock$')" ] || fail "$damaged left: $(ls -A "$cache")"
done

# A player whose library is not installed: named, with what to do.
cat >needs.c <<'EOF'
void ZoduProbeNeeded(void);
int main(void) { ZoduProbeNeeded(); return 0; }
EOF
echo 'void ZoduProbeNeeded(void) {}' >needed.c
cc -shared -fPIC -Wl,-soname,libzodu-probe-needed.so.1 -o libzodu-probe-needed.so.1 needed.c
cc -o needs needs.c -L. -l:libzodu-probe-needed.so.1
make_gift "$WORK/needs" needs-gift
rm libzodu-probe-needed.so.1
status=0
./needs-gift 2>err || status=$?
[ "$status" -eq 127 ] || fail "the gift missing a library ended with $status"
grep -q "^needs-gift: this jigsaw gift cannot start: .*libzodu-probe-needed.so.1" err || fail "it said: $(cat err)"
grep -q "zodu-tool make --portable" err || fail "it did not say what to do: $(cat err)"
! grep -q "error while loading shared libraries" err || fail "the loader's own error came through"

# The launcher alone carries no player.
status=0
"$(dirname "$tool")/zodu-launcher" 2>err || status=$?
[ "$status" -eq 2 ] && grep -q "carries no player" err || fail "the bare launcher said ($status): $(cat err)"
echo "ok: launcher"
