#!/usr/bin/env bash
# Starts Telarion in a work folder of its own, so that the pick file and
# whatever you save stay out of the tracked files.  On first use the
# folder is made and seeded from examples/ (a customer table with its memo
# file, a project with a designed screen of two pages, a text to import).
#   TELARION_WORK  the work folder (default: work/ in the repository, which
#                  git ignores)
#   TELARION_PROG  the program (default: build/telarion)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prog="${TELARION_PROG:-$root/build/telarion}"
work="${TELARION_WORK:-$root/work}"
if [ ! -x "$prog" ]; then
  echo "$prog is missing; build it with: cmake --build build --target telarion" >&2
  exit 1
fi
if [ ! -d "$work" ]; then
  mkdir -p "$work"
  for f in "$root"/examples/*; do
    case "$f" in *.py) continue ;; esac
    cp "$f" "$work"/
  done
fi
cd "$work"
exec "$prog"
