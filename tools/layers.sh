#!/usr/bin/env bash
# The layering check: every #include "FLOOR/..." of the program's folders
# must name the folder's own floor or one below it.  The floors, lowest
# first:
#
#   platform   the machine: terminal, keys, mouse, clock, files, processes
#   design     the model and its editing operations
#   files      codecs, readers and generators
#   ui         windows, forms, menus, help, the status line
#   cmd        the commands: the menu table, each entry's dialog
#   app        start-up, the command line, TELAR.CFG
#
# Fails naming file and line of each include that runs upward.
# usage: tools/layers.sh [source-dir]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

floors=(platform design files ui cmd app)

level() {
  local i
  for i in "${!floors[@]}"; do
    if [ "${floors[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo -1
}

bad=0
for floor in "${floors[@]}"; do
  own=$(level "$floor")
  for f in "$floor"/*.cpp "$floor"/*.h; do
    [ -e "$f" ] || continue
    n=0
    while IFS= read -r line; do
      n=$((n + 1))
      [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z]+)/ ]] || continue
      to=${BASH_REMATCH[1]}
      at=$(level "$to")
      [ "$at" -ge 0 ] || continue
      [ "$at" -gt "$own" ] || continue
      echo "$f:$n: $floor/ includes $to/, a floor above it: ${line#"${line%%[![:space:]]*}"}" >&2
      bad=1
    done <"$f"
  done
done
if [ "$bad" -ne 0 ]; then
  echo "layers: the floors, lowest first: ${floors[*]}; a folder includes only its own and those below" >&2
  exit 1
fi
echo "layers: ok"
