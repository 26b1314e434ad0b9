#!/usr/bin/env bash
# Fails when an include in src/ runs from a lower folder up to a higher one.
#   scripts/check-layers.sh <folder>...   the folders of src/, bottom layer first
# (src/CMakeLists.txt passes its TRIMVANE_LAYERS list). A folder may include
# its own headers and those of the folders before it in the list; every
# folder of src/ must be in the list.
set -euo pipefail
cd "$(dirname "$0")/../src"
[ $# -gt 0 ] || { echo "usage: $0 <folder>... (bottom layer first)" >&2; exit 2; }

declare -A rank
i=0
for folder in "$@"; do rank[$folder]=$i; i=$((i + 1)); done

status=0
for dir in */; do
  folder=${dir%/}
  if [ -z "${rank[$folder]+x}" ]; then
    echo "src/$folder is in no layer: add it to TRIMVANE_LAYERS in src/CMakeLists.txt" >&2
    status=1
  fi
done

# Every quoted include that names a folder of src/.
while IFS=: read -r file line text; do
  from=${file%%/*}
  [[ $text =~ \"([^/\"]+)/ ]] || continue
  to=${BASH_REMATCH[1]}
  [ -n "${rank[$to]+x}" ] || continue
  [ -n "${rank[$from]+x}" ] || continue
  if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
    echo "src/$file:$line: $from includes $to, a layer above it:$text" >&2
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' --include='*.h' --include='*.cpp' . | sed 's#^\./##')

if [ $status -eq 0 ]; then
  echo "Layers hold: no include in src/ runs up from $1 to ${!#}."
fi
exit $status
