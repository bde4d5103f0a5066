#!/usr/bin/env bash
# Fails when a Qt header is included anywhere in the engine folders: the engine
# reaches the windows only through the Host interface.
set -u
root=$1
hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"]Q' \
  "$root"/util "$root"/gfx "$root"/pieces "$root"/board "$root"/game "$root"/host 2>/dev/null)
if [ -n "$hits" ]; then
  echo "Qt headers in the engine:"
  echo "$hits"
  exit 1
fi
exit 0
