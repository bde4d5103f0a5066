#!/usr/bin/env bash
# layers.sh SOURCE_DIR: fails when a file includes a folder that the table "The
# layers and what may include what" of docs/DEVELOPING.md does not allow for
# its own folder, naming the file and the line. The table is the rule, so
# the check and the page cannot drift apart: a folder's row lists what it may
# include ("`X/` and below" takes X and all that X may include, "the engine"
# the engine's folders); a folder always includes itself; only rows that say
# Qt may include a Qt header and only rows that say SDL an SDL one. tests/,
# bench/ and fuzz/ may include anything; any other folder with sources needs
# a row.
set -u
root=${1:?usage: layers.sh SOURCE_DIR}
doc="$root/docs/DEVELOPING.md"
free=(tests bench fuzz)

section=$(awk '/^## The layers and what may include what/ { on = 1; next } /^## / { on = 0 } on' "$doc")
[ -n "$section" ] || { echo "$doc has no section \"The layers and what may include what\"" >&2; exit 2; }
# "The engine is `util gfx ...`."
engine=$(grep -o 'The engine is `[^`]*`' <<<"$section" | sed 's/.*`\(.*\)`/\1/')
[ -n "$engine" ] || { echo "$doc does not say which folders the engine is" >&2; exit 2; }

# The columns "folder" and "may include" of the table's header.
header=$(grep -m 1 '^|' <<<"$section")
folder_column=0 include_column=0 n=0
IFS='|' read -ra cells <<<"$header"
for cell in "${cells[@]}"; do
  cell=$(xargs <<<"$cell")
  [ "$cell" = folder ] && folder_column=$n
  [ "$cell" = "may include" ] && include_column=$n
  n=$((n + 1))
done
[ "$folder_column" -gt 0 ] && [ "$include_column" -gt 0 ] ||
  { echo "the table in $doc has no columns \"folder\" and \"may include\"" >&2; exit 2; }

declare -A says   # folder -> its "may include" cell
folders=()
while IFS='|' read -ra cells; do
  folder=$(grep -o '`[a-z_]*/`' <<<"${cells[$folder_column]}" | tr -d '`/')
  [ -n "$folder" ] || continue
  folders+=("$folder")
  says[$folder]=${cells[$include_column]}
done < <(grep '^| `' <<<"$section")
[ ${#folders[@]} -gt 0 ] || { echo "the table in $doc lists no folder" >&2; exit 2; }

# Every "`X/` and below" names a row.
for folder in "${folders[@]}"; do
  for below in $(grep -o '`[a-z_]*/` and below' <<<"${says[$folder]}" | cut -d'`' -f2 | tr -d /); do
    [ -n "${says[$below]+x}" ] ||
      { echo "the row $folder/ of the table in $doc names $below/, which has no row" >&2; exit 2; }
  done
done

# allowed FOLDER [DEPTH]: the folders FOLDER may include, one a line, itself
# first. A table whose "and below" goes round in a circle goes deeper than it
# has rows.
allowed() {
  local cell=${says[$1]} depth=${2:-0} below
  [ "$depth" -le ${#folders[@]} ] || { echo "the table in $doc goes round in a circle at $1/" >&2; return 1; }
  echo "$1"
  if [[ $cell == *"the engine"* ]]; then tr ' ' '\n' <<<"$engine"; fi
  grep -o '`[a-z_]*/`' <<<"$cell" | tr -d '`/'
  for below in $(grep -o '`[a-z_]*/` and below' <<<"$cell" | cut -d'`' -f2 | tr -d /); do
    allowed "$below" $((depth + 1)) || return 1
  done
}

# A project folder is a folder at the top of the source tree.
declare -A project
for dir in "$root"/*/; do
  dir=${dir%/}
  project[${dir##*/}]=1
done

status=0
for folder in "${folders[@]}"; do
  [ -d "$root/$folder" ] || continue
  list=$(allowed "$folder") || exit 2
  allow=" $(sort -u <<<"$list" | tr '\n' ' ') "
  qt=0 sdl=0
  [[ ${says[$folder]} =~ (^|[^A-Za-z])Qt([^A-Za-z]|$) ]] && qt=1
  [[ ${says[$folder]} == *SDL* ]] && sdl=1
  while IFS= read -r hit; do
    # hit: FILE:LINE:TEXT
    file=${hit%%:*} rest=${hit#*:}
    line=${rest%%:*} text=${rest#*:}
    name=${file#"$root"/}
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]Q ]]; then
      [ $qt = 1 ] && continue
      echo "$name:$line: $folder/ may not include Qt: $text"
      status=1
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<SDL ]]; then
      [ $sdl = 1 ] && continue
      echo "$name:$line: $folder/ may not include SDL: $text"
      status=1
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([A-Za-z0-9_.-]+)/ ]]; then
      target=${BASH_REMATCH[1]}
      [ -n "${project[$target]+x}" ] || continue
      [[ $allow == *" $target "* ]] && continue
      echo "$name:$line: $folder/ may not include $target/: $text"
      status=1
    fi
  done < <(find "$root/$folder" -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' \
             -o -name '*.hpp' \) -print0 | sort -z | xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include')
done

# A folder with sources and no row would escape the rule.
for dir in "$root"/*/; do
  dir=${dir%/}
  name=${dir##*/}
  [[ " ${folders[*]} ${free[*]} " == *" $name "* ]] && continue
  [ -f "$dir/CMakeLists.txt" ] || continue
  if [ -n "$(find "$dir" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print -quit)" ]; then
    echo "$name/ has sources but no row in the table of $doc"
    status=1
  fi
done
exit $status
