#!/usr/bin/env bash
# The mirror the minimal Debian root is made from, read from apt roots of the
# test's own: source entries (deb-src) before the binary one in both formats,
# options in brackets, other suites, disabled and commented entries, an inline
# key's continuation lines, files apt does not read, and several matching
# entries across files, where the first in apt's order wins and the reader
# still ends with 0 (not with SIGPIPE) under pipefail.
# Arguments: SOURCE_DIR
set -euo pipefail
reader=$(realpath "$1")/tests/tool/apt_mirror.sh
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zodu-apt-mirror.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0

# check NAME EXPECTED: makes an apt root from stdin, where "== PATH" starts a
# file, and expects the reader to print EXPECTED for bookworm (nothing, and
# status 1, when EXPECTED is empty).
check() {
  local name=$1 expected=$2 dir="$WORK/$1" path="" line got code=0
  mkdir -p "$dir/sources.list.d"
  while IFS= read -r line; do
    if [[ $line == "== "* ]]; then
      path="$dir/${line#== }"
      : >"$path"
    else
      printf '%s\n' "$line" >>"$path"
    fi
  done
  got=$("$reader" bookworm "$dir") || code=$?
  if [ -n "$expected" ] && { [ "$code" -ne 0 ] || [ "$got" != "$expected" ]; }; then
    echo "FAIL: $name: status $code, printed '$got', not '$expected'" >&2
    failures=$((failures + 1))
  elif [ -z "$expected" ] && { [ "$code" -ne 1 ] || [ -n "$got" ]; }; then
    echo "FAIL: $name: status $code, printed '$got', where no mirror serves" >&2
    failures=$((failures + 1))
  fi
}

check one-line-src-first http://deb.example/debian <<'EOF'
== sources.list
# deb http://commented.example/debian bookworm main
deb-src http://src.example/debian bookworm main
deb http://security.example/debian-security bookworm-security main
   deb   http://deb.example/debian   bookworm main contrib
EOF

check one-line-options http://options.example/debian <<'EOF'
== sources.list
deb-src [signed-by=/usr/share/keyrings/a.gpg] http://src.example/debian bookworm main
deb [ arch=amd64 signed-by=/usr/share/keyrings/a.gpg ] http://options.example/debian bookworm main # ours
EOF

check deb822-src-first http://deb.example/debian <<'EOF'
== sources.list.d/debian.sources
Types: deb-src
URIs: http://src.example/debian
Suites: bookworm bookworm-updates
Components: main

# The binary entry after the source one.
Types: deb
URIs: http://deb.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF

check deb822-fields http://cased.example/debian <<'EOF'
== sources.list.d/a.sources
Types: deb deb-src
URIs: http://disabled.example/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb
URIs: cdrom:[Debian-12]/ http://other.example/debian
Suites: trixie
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 URIs: http://key-line.example/debian
 Suites: bookworm
 -----END PGP PUBLIC KEY BLOCK-----

types: deb-src deb
uris: cdrom:[Debian-12]/ http://cased.example/debian
suites: bookworm
components: main
EOF

# Every file holds a match: the first in apt's order (sources.list, then the
# folder's files by name) wins; the others are never printed.
check apt-order http://first.example/debian <<'EOF'
== sources.list.d/z.list
deb http://z.example/debian bookworm main
== sources.list.d/b.sources
Types: deb
URIs: http://b.example/debian
Suites: bookworm
== sources.list.d/a.list
deb-src http://src.example/debian bookworm main
deb http://a.example/debian bookworm main
== sources.list.d/0.list.disabled
deb http://disabled.example/debian bookworm main
== sources.list
deb http://first.example/debian bookworm main
deb http://second.example/debian bookworm main
EOF

check sources-before-list http://b.example/debian <<'EOF'
== sources.list.d/b.sources
Types: deb-src
URIs: http://src.example/debian
Suites: bookworm

Types: deb
URIs: http://b.example/debian
Suites: bookworm
== sources.list.d/c.list
deb http://c.example/debian bookworm main
EOF

check only-sources "" <<'EOF'
== sources.list
deb-src http://src.example/debian bookworm main
deb http://security.example/debian-security bookworm-security main
== sources.list.d/debian.sources
Types: deb-src
URIs: http://src.example/debian
Suites: bookworm
== sources.list.d/other.sources.disabled-by-farm
Types: deb
URIs: http://disabled.example/debian
Suites: bookworm
EOF

check empty-root "" </dev/null

# The reader's first line read through a pipe that closes after it, as a
# caller taking one line would: the reader must still end well.
dir="$WORK/apt-order"
if ! first=$("$reader" bookworm "$dir" | head -n 1); then
  echo "FAIL: the reader piped into head -n 1 ends with ${PIPESTATUS[0]}" >&2
  failures=$((failures + 1))
fi
[ "$first" = http://first.example/debian ] || {
  echo "FAIL: piped, the reader printed '$first'" >&2
  failures=$((failures + 1))
}

[ "$failures" -eq 0 ] || exit 1
echo "ok: apt mirror"
