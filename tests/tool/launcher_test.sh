#!/usr/bin/env bash
# The gift's launcher on this machine, with small probe programs as the
# player: it unpacks the bundle once into the cache folder and starts the
# player with the gift's path (or the user's arguments); a second start
# unpacks nothing; eight gifts starting at once share one unpack; a dead
# unpack's part folder and a folder missing its player are made anew; old
# folders of other bundles go; caches, bundle folders and locks that another
# user planted or may change are never trusted nor followed (the player goes
# to a folder of the user's own instead); a damaged gift and a player whose library is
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

# A bundle with folders inside, written here by hand behind the gift's own
# launcher (one zstd frame of a single raw block): each folder is made
# through the one above it, and none is writable by others.
le() { # le BYTES VALUE: VALUE little-endian in BYTES bytes
  local i
  for ((i = 0; i < $1; i++)); do printf "\\$(printf %03o $((($2 >> (8 * i)) & 255)))"; done
}
entry() { # entry NAME MODE FILE
  le 4 ${#1}
  le 4 "$2"
  le 8 "$(stat -c %s "$3")"
  printf %s "$1"
  cat "$3"
}
echo deep >deep.txt
{ entry zodu 493 probe && entry lib/deep/file.txt 420 deep.txt && entry lib/top.txt 420 deep.txt && le 16 0; } >entries
entries_bytes=$(stat -c %s entries)
{ printf '\x28\xb5\x2f\xfd\x00\x38' && le 3 $((entries_bytes << 3 | 1)) && cat entries; } >frame
{
  head -c "$(field_of gift LauncherBytes)" gift
  printf ZODUBNDL && le 4 1 && le 4 0 && le 8 "$(stat -c %s frame)" && le 8 "$entries_bytes"
  le 8 $((0x1234abcd)) && le 8 0 && cat frame
} >nested-gift
chmod +x nested-gift
./nested-gift || fail "the gift with folders in its bundle failed"
[ "$(cat "$PROBE_OUT")" = "$WORK/nested-gift" ] || fail "the gift with folders ran no player"
nested="$cache/000000001234abcd"
[ "$(cat "$nested/lib/deep/file.txt")" = deep ] && cmp -s deep.txt "$nested/lib/top.txt" ||
  fail "the bundle's folders were not unpacked: $(find "$nested")"
for folder in "$nested" "$nested/lib" "$nested/lib/deep"; do
  [ $((0$(stat -c %a "$folder") & 022)) -eq 0 ] || fail "$folder is writable by others"
done

# Hostile caches. Another user (65534) plants players that leave a mark when
# run; every start must run the gift's own player instead and leave what it
# does not own as it found it. Making another user's files needs root.
if [ "$(id -u)" -ne 0 ]; then
  echo "note: the hostile cache cases make another user's files and need root; not run"
else
  nobody=65534:65534
  mark="$WORK/planted-ran"
  plant() { # plant FOLDER: a player in FOLDER that leaves the mark
    mkdir -p "$1"
    printf '#!/bin/sh\ntouch "%s"\n' "$mark" >"$1/zodu"
    chmod 755 "$1/zodu"
  }
  start_hostile() { # start_hostile CASE [VAR=VALUE...]: the gift's own player must run
    local case=$1 status=0
    shift
    rm -f "$mark" "$PROBE_OUT"
    env TMPDIR="$WORK/tmp" "$@" ./gift 2>err || status=$?
    [ "$status" -eq 0 ] || fail "$case: the start ended with $status: $(cat err)"
    [ ! -e "$mark" ] || fail "$case: the planted player ran"
    [ "$(cat "$PROBE_OUT" 2>/dev/null)" = "$WORK/gift" ] || fail "$case: the gift's own player did not run"
  }
  mkdir "$WORK/tmp"
  fallback="$WORK/tmp/pemberloft-zodu-$(id -u)"

  # A cache folder that is not the user's own alone, or lies below a folder
  # another user may change, is not touched: the player is unpacked into a
  # folder of the user's own in TMPDIR. Each holds a planted player and an
  # old folder that a prune would remove.
  for case in another-users group-writable world-writable link below-another-users; do
    base="$WORK/base-$case" root="$WORK/base-$case/pemberloft-zodu" target="$WORK/base-$case/pemberloft-zodu"
    [ "$case" != link ] || target="$WORK/planted-$case"
    mkdir -p "$base"
    plant "$target/$key"
    mkdir "$target/0123456789abcdef"
    touch -d '40 days ago' "$target/0123456789abcdef"
    case $case in
      another-users) chmod 1777 "$base" && chown -R "$nobody" "$root" ;;
      group-writable) chown -R "$nobody" "$root/$key" && chmod 770 "$root" ;;
      world-writable) chown -R "$nobody" "$root/$key" && chmod 777 "$root" ;;
      link) chown -R "$nobody" "$target" && ln -s "$target" "$root" ;;
      below-another-users) chmod 700 "$root" && chown "$nobody" "$base" ;;
    esac
    start_hostile "a cache folder ($case)" XDG_CACHE_HOME="$base"
    grep -q "^gift: not using the cache folder $root (.*); unpacking into $fallback$" err ||
      fail "$case: the fallback was not named: $(cat err)"
    cmp -s probe "$fallback/$key/zodu" || fail "$case: the player was not unpacked into $fallback"
    [ -f "$target/$key/zodu" ] && [ -d "$target/0123456789abcdef" ] || fail "$case: the cache folder was changed"
  done
  [ "$(stat -c %u:%a "$fallback")" = "$(id -u):700" ] || fail "the fallback is $(stat -c %u:%a "$fallback")"

  # Another user holding the fallback's name: a fresh folder of the user's own.
  mkdir -m 1777 "$WORK/taken"
  plant "$WORK/taken/pemberloft-zodu-$(id -u)/$key"
  chown -R "$nobody" "$WORK/taken/pemberloft-zodu-$(id -u)"
  start_hostile "a taken fallback" XDG_CACHE_HOME="$WORK/base-another-users" TMPDIR="$WORK/taken"
  fresh=$(ls -d "$WORK/taken/pemberloft-zodu-$(id -u)-"*) || fail "no fresh folder was made: $(cat err)"
  cmp -s probe "$fresh/$key/zodu" || fail "the player was not unpacked into a fresh folder"

  # A bundle's folder that is not the user's own alone, in a cache that is:
  # never started, but unpacked afresh in its place.
  rm -rf "$cache"
  ./gift || fail "the start into an empty cache failed"
  for case in another-users writable-folder writable-player link; do
    rm -rf "${cache:?}/$key" "$WORK/planted-key"
    case $case in
      another-users) plant "$cache/$key" && chown -R "$nobody" "$cache/$key" ;;
      writable-folder) plant "$cache/$key" && chown "$nobody" "$cache/$key/zodu" && chmod 777 "$cache/$key" ;;
      writable-player) plant "$cache/$key" && chmod 700 "$cache/$key" && chmod 777 "$cache/$key/zodu" ;;
      link) plant "$WORK/planted-key" && chown -R "$nobody" "$WORK/planted-key" && ln -s "$WORK/planted-key" "$cache/$key" ;;
    esac
    start_hostile "a bundle's folder ($case)"
    [ ! -L "$cache/$key" ] && [ "$(stat -c %u:%a "$cache/$key")" = "$(id -u):700" ] ||
      fail "$case: the bundle's folder is $(stat -c %u:%a "$cache/$key")"
    cmp -s probe "$cache/$key/zodu" || fail "$case: the player was not unpacked afresh"
  done
  [ -f "$WORK/planted-key/zodu" ] || fail "the folder a link named was changed"

  # A link in the lock's place is not followed: nothing is made where it points.
  rm -rf "${cache:?}/$key"
  ln -s "$WORK/lock-target" "$cache/$key.lock"
  start_hostile "a linked lock"
  [ ! -e "$WORK/lock-target" ] || fail "the lock's link was followed"

  # The prune removes the user's own old folders only, never through a link.
  mkdir -p "$WORK/outside/kept" "$cache/0123456789abcdef" "$cache/00000000000000aa"
  echo kept >"$WORK/outside/kept/file"
  chown "$nobody" "$cache/0123456789abcdef"
  ln -s "$WORK/outside" "$cache/00000000000000aa/lib"
  ln -s "$WORK/outside" "$cache/fedcba9876543210"
  touch -d '40 days ago' "$cache/0123456789abcdef" "$cache/00000000000000aa"
  touch -h -d '40 days ago' "$cache/fedcba9876543210"
  start_hostile "the prune"
  [ -f "$WORK/outside/kept/file" ] || fail "the prune removed a file outside the cache"
  [ -d "$cache/0123456789abcdef" ] || fail "the prune removed another user's folder"
  [ ! -e "$cache/00000000000000aa" ] || fail "the prune kept an old folder of the user's own"

  # Where not even the temporary folder can be trusted (a /tmp anyone may
  # change, in a mount namespace of the test's own), it refuses in words.
  if unshare --mount true 2>/dev/null; then
    unshare --mount sh -c '
      exec 3<"$1" 4>"$2"
      mount -t tmpfs -o mode=0777 zodu /tmp || exit 1
      cat <&3 >/tmp/gift && chmod 755 /tmp/gift
      mkdir -p "/tmp/cache/pemberloft-zodu/$3"
      printf "#!/bin/sh\ntouch /tmp/planted-ran\n" >"/tmp/cache/pemberloft-zodu/$3/zodu"
      chmod 755 "/tmp/cache/pemberloft-zodu/$3/zodu" && chown -R 65534:65534 /tmp/cache
      status=0
      cd /tmp && XDG_CACHE_HOME=/tmp/cache TMPDIR= PROBE_OUT=/tmp/probe.out ./gift 2>/tmp/err || status=$?
      echo "$status $(ls /tmp/planted-ran /tmp/probe.out 2>/dev/null | tr "\n" " ")" >&4
      cat /tmp/err >&4' sh "$WORK/gift" "$WORK/refused" "$key" || fail "the mount namespace could not be set up"
    [ "$(sed -n 1p refused)" = "1 " ] || fail "with no folder to trust it ended with: $(cat refused)"
    grep -q "^gift: cannot find a folder of the user's own alone to unpack its player into: /tmp/cache/pemberloft-zodu: a folder above it may be changed by another user$" refused ||
      fail "with no folder to trust it said: $(cat refused)"
  else
    echo "note: no mount namespace here; the refusal with no folder to trust was not tried"
  fi
fi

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
