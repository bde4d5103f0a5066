#!/usr/bin/env bash
# layers_test.sh SOURCE_DIR: the layer check itself, on small trees made of
# the real docs/DEVELOPING.md and one file of one include: each include the
# table refuses must fail naming the file and its line, each it allows must
# pass, and a page without the table must fail rather than pass unchecked.
set -u
source_dir=$(realpath "$1")
check="$source_dir/tests/layers.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/zodu-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
# tree: a fresh source tree with the page and the project's folders.
tree() {
  rm -rf "$work/src"
  mkdir -p "$work/src/docs"
  cp "$source_dir/docs/DEVELOPING.md" "$work/src/docs/"
  for folder in util gfx host pieces board game tool audio app launcher tests; do
    mkdir "$work/src/$folder"
  done
}
# expect pass|fail FILE INCLUDE: FILE holding INCLUDE on its second line.
expect() {
  local want=$1 file=$2 include=$3 out status
  tree
  mkdir -p "$work/src/$(dirname "$file")"
  printf '// one include\n%s\n' "$include" >"$work/src/$file"
  out=$("$check" "$work/src" 2>&1)
  status=$?
  if [ "$want" = pass ] && [ $status -ne 0 ]; then
    echo "FAIL: $file with $include was refused: $out"
    failures=$((failures + 1))
  elif [ "$want" = fail ] && { [ $status -eq 0 ] || [[ $out != *"$file:2: "* ]]; }; then
    echo "FAIL: $file with $include was not refused by file and line (status $status): $out"
    failures=$((failures + 1))
  fi
}

expect pass util/a.h '#include "util/sizes.h"'          # a folder includes itself
expect pass game/a.cpp '#include "util/sizes.h"'
expect pass board/a.cpp '#include <gfx/bitmap.h>'       # board: pieces/ and below, and so gfx/
expect pass game/a.cpp '#include "host/host.h"'
expect pass tool/a.cpp '#include "launcher/bundle.h"'
expect pass app/a.cpp '#include <QWidget>'
expect pass audio/a.cpp '#include <SDL2/SDL_mixer.h>'
expect pass tests/app/a.cpp '#include "app/main_form.h"'
expect pass util/a.h '#include "xcb/xcb.h"'              # not a folder of the project
expect fail util/a.h '#include "gfx/bitmap.h"'
expect fail pieces/a.cpp '#  include "board/boxes.h"'
expect fail board/a.cpp '#include "host/host.h"'        # pieces/ and below holds no host/
expect fail util/a.h '#include <game/jigsaw.h>'
expect fail tool/a.cpp '#include "app/main_form.h"'     # nothing includes a shell
expect fail game/a.cpp '#include "audio/sounds.h"'
expect fail host/a.h '#include <QImage>'
expect fail tool/a.cpp '#include "QString"'
expect fail game/a.cpp '#include <SDL2/SDL.h>'

# A folder of sources that the table does not name.
tree
mkdir "$work/src/web"
touch "$work/src/web/CMakeLists.txt" "$work/src/web/page.cpp"
out=$("$check" "$work/src" 2>&1) && { echo "FAIL: a folder without a row passed"; failures=$((failures + 1)); }
[[ $out == *"web/"* ]] || { echo "FAIL: the folder without a row was not named: $out"; failures=$((failures + 1)); }

# A page whose table is gone checks nothing, so it fails.
tree
sed -i 's/^## The layers and what may include what/## Layers/' "$work/src/docs/DEVELOPING.md"
"$check" "$work/src" >/dev/null 2>&1 && { echo "FAIL: a page without the table passed"; failures=$((failures + 1)); }

[ $failures -eq 0 ] && echo "ok: the layer check refuses and allows as its table says"
exit $((failures > 0))
