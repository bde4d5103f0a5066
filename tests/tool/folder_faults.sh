#!/usr/bin/env bash
# Faults of the folders, through zodu-tool play and the real engine, each in
# a mount namespace of its own: a read-only gift folder still offers its save
# beside the gift for resuming, the next save goes to the user's folder and
# the start after resumes that newer one; a full gift folder's save falls back
# to the user's folder; a full run folder costs the tune (with a message),
# never the jigsaw. Exits 77 (skipped) where no mount namespace can be made.
# Arguments: TOOL SOURCE_DIR
set -euo pipefail
tool=$(realpath "$1")
source_dir=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zodu-folders.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
if ! unshare --mount true 2>/dev/null; then
  echo "skipped: no mount namespace can be made here"
  exit 77
fi
export XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$WORK/gifts"
gift="$WORK/gifts/coffee"
# The tool plays the gift's trailer: any program stands in for the player.
printf '#!/bin/sh\n' >"$WORK/probe"
"$tool" make --player "$WORK/probe" --picture "$source_dir/assets/coffee.jpg" --music "$source_dir/assets/greensleeves.mid" \
  --seed 11 --pieces 20 -o "$gift" >/dev/null || fail "the gift was not made"

# play SCRIPT [setup]: the tool's session in a namespace where setup ran first
# (mounts), its state lines in $WORK/states.
play() {
  local script=$1 setup=${2:-true}
  printf '%b' "$script" >"$WORK/script"
  unshare --mount sh -ec "mount --make-rprivate / 2>/dev/null || true; $setup
    \"$tool\" play \"$gift\" --board 603x410 --resume --script \"$WORK/script\"" >"$WORK/states" ||
    fail "the session failed: $(cat "$WORK/states")"
}
field() { # field NAME [LINE]: a number of a state line
  sed -n "${2:-1}p" "$WORK/states" | python3 -c "import json,sys; print(json.load(sys.stdin)['$1'])"
}
messages() { sed -n "${1:-1}p" "$WORK/states" | python3 -c \
  "import json,sys; print('\n'.join(m if isinstance(m, str) else m.get('Text', str(m)) for m in json.load(sys.stdin)['messages']))"; }
readonly_gifts="mount --bind '$WORK/gifts' '$WORK/gifts'; mount -o remount,bind,ro '$WORK/gifts'"

# A save beside the gift, then the folder read-only.
play 'tick 7\nsave\nstate\n'
[ -f "$gift.sav" ] || fail "no save beside the gift"
cp "$gift.sav" "$WORK/beside.sav"
play 'state\ntick 5\nsave\nstate\n' "$readonly_gifts"
[ "$(field Seconds 1)" = 7 ] || fail "the save beside a read-only gift was not resumed"
user_save=$(find "$XDG_DATA_HOME/pemberloft-zodu/saved-games" -name 'coffee-*.sav')
[ -n "$user_save" ] || fail "the save of a read-only gift did not go to the user's folder"
[ -z "$(messages 2)" ] || fail "the save reported: $(messages 2)"
cmp -s "$gift.sav" "$WORK/beside.sav" || fail "the save beside the read-only gift changed"
touch -d '-1 minute' "$gift.sav"
play 'state\n' "$readonly_gifts"
[ "$(field Seconds)" = 12 ] || fail "the newer save in the user's folder was not resumed"
rm -f "$user_save" "$gift.sav"

# A full gift folder: the save goes to the user's folder instead.
full_gifts="mount -t tmpfs -o size=1m tmpfs '$WORK/gifts'; cp '$WORK/gift-copy' '$gift';
  head -c 2m /dev/zero >'$WORK/gifts/filler' 2>/dev/null || true"
cp "$gift" "$WORK/gift-copy"
play 'tick 3\nsave\nstate\n' "$full_gifts"
[ -z "$(messages)" ] || fail "the save on a full disk reported: $(messages)"
user_save=$(find "$XDG_DATA_HOME/pemberloft-zodu/saved-games" -name 'coffee-*.sav')
[ -n "$user_save" ] || fail "the save on a full gift folder did not go to the user's folder"
rm -f "$user_save"

# A full run folder: the tune goes unplayed with a message, the jigsaw plays.
full_run="mount -t tmpfs -o size=4k tmpfs '$XDG_RUNTIME_DIR'; chmod 700 '$XDG_RUNTIME_DIR';
  head -c 8k /dev/zero >'$XDG_RUNTIME_DIR/filler' 2>/dev/null || true"
play 'state\n' "$full_run"
messages | grep -q '^The music of this jigsaw cannot be played: .*No space left on device' ||
  fail "a full run folder gave no message of the tune: $(messages)"
[ "$(field PieceCount)" -gt 0 ] || fail "a full run folder stopped the jigsaw"
echo "ok: read-only and full folders keep the game and cost at most the tune"
