#!/usr/bin/env bash
# apt_mirror.sh SUITE [APT_DIR]: prints the mirror of the first binary package
# entry ("deb", not "deb-src") for SUITE in the apt sources under APT_DIR
# (default /etc/apt), read in apt's order: sources.list, then the *.list and
# *.sources files of sources.list.d by name. Both formats: one-line entries
# ("deb [options] URI SUITE COMPONENTS") and deb822 paragraphs (Types:, URIs:,
# Suites:, Enabled:, with continuation lines such as an inline Signed-By key).
# Only mirrors debootstrap can fetch from count (http, https, ftp, file).
# Exits 1 with nothing printed when there is none.
set -euo pipefail
suite=$1
dir=${2:-/etc/apt}

files=()
[ -f "$dir/sources.list" ] && files+=("$dir/sources.list")
for file in "$dir/sources.list.d"/*; do
  case $file in
    *.list | *.sources) [ -f "$file" ] && files+=("$file") ;;
  esac
done
[ ${#files[@]} -gt 0 ] || exit 1

# One awk over every file, ending at the first match: nothing after it is
# written, so no reader downstream can close the pipe on a later line.
exec awk -v suite="$suite" '
  function fetchable(uri) { return uri ~ /^(https?|ftp|file):/ }
  function has(list, word,   n, i, words) {
    n = split(list, words, /[ \t]+/)
    for (i = 1; i <= n; i++) if (words[i] == word) return 1
    return 0
  }
  # The deb822 paragraph read so far, when it is done.
  function paragraph(   n, i, uris) {
    if (has(field["types"], "deb") && has(field["suites"], suite) && tolower(field["enabled"]) != "no") {
      n = split(field["uris"], uris, /[ \t]+/)
      for (i = 1; i <= n; i++) if (fetchable(uris[i])) { print uris[i]; done = 1; exit 0 }
    }
    delete field
    name = ""
  }
  FNR == 1 { paragraph(); deb822 = FILENAME ~ /\.sources$/ }
  deb822 {
    if ($0 ~ /^[ \t]*$/) { paragraph(); next }
    if ($0 ~ /^#/) next
    if ($0 ~ /^[ \t]/) { if (name != "") field[name] = field[name] " " $0; next }
    colon = index($0, ":")
    if (colon == 0) next
    name = tolower(substr($0, 1, colon - 1))
    field[name] = substr($0, colon + 1)
    gsub(/^[ \t]+|[ \t]+$/, "", field[name])
    next
  }
  {
    sub(/#.*/, "")
    if ($1 != "deb") next
    line = $0
    sub(/^[ \t]*deb[ \t]+/, "", line)
    # Options in brackets may hold spaces: "[ arch=amd64 signed-by=... ]".
    if (line ~ /^\[/) {
      if (!sub(/^\[[^]]*\][ \t]*/, "", line)) next
    }
    split(line, words, /[ \t]+/)
    if (words[2] == suite && fetchable(words[1])) { print words[1]; done = 1; exit 0 }
  }
  # exit in a rule above runs this too: the match is printed once.
  END { if (!done) { paragraph(); exit 1 } }' "${files[@]}"
