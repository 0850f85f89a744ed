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

# Files of a floor that still include a floor above it, each with the
# floors it may reach until it is moved; an include of any other floor
# above still fails.  The design area's drawing and its commands are on
# their way to ui/ and cmd/.
declare -A waiting=(
  [design/block.cpp]=ui
  [design/box.cpp]=ui
  [design/field.cpp]="files ui"
  [design/lineops.cpp]=ui
  [design/model.cpp]=ui
  [design/pages.cpp]=ui
  [design/quickgen.cpp]="files ui"
  [design/screen.cpp]=ui
  [design/undo.cpp]="files ui"
)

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
      case " ${waiting[$f]:-} " in *" $to "*) continue ;; esac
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
