#!/usr/bin/env bash
# tmux_pointer.sh: the terminal's pointer and the design cursor agree.
# Raw SGR reports sweep the pointer over 1, 10, 11, 20 and 79 columns and
# 23 rows, forth and back, each sweep one report; after each the cursor
# stands on the pointer's cell, and a click there leaves the x under the
# pointer as it is: what is typed next goes over it.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d /tmp/telarion-pointer-XXXXXX)
trap 'tl_cleanup; rm -rf "$work"' EXIT

# status line: page, row and column (0-based)
waitpos() { tl_waitline 25 "$(printf '^ NONAME  :NONAME  :00:%02d:%02d ' "$1" "$2")"; }
# SGR counts cells from 1; the design area from 0
mouseto() { tl_raw $(tl_sgr 35 $(($1 + 1)) $(($2 + 1)) M); }
click() { tl_click 0 $(($1 + 1)) $(($2 + 1)); }

tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
waitpos 0 0

prev=0
for stop in "1 0" "11 0" "22 0" "42 0" "0 0" "79 0" "79 23" "0 23" "20 12" "0 0" "40 11"; do
  read -r col row <<<"$stop"
  mouseto "$col" "$row"
  waitpos "$row" "$col"
  # an x under the pointer; the cursor stays on it (insert mode is off)
  tl_keys x Left
  [ "$col" = 79 ] && tl_keys Right
  waitpos "$row" "$col"
  tl_waitline $((row + 1)) "^.{$col}x"
  click "$col" "$row"
  tl_keys y
  tl_waitline $((row + 1)) "^.{$col}y"
  waitpos "$row" $((col < 79 ? col + 1 : 79))
  prev=$col
done
[ "$prev" = 40 ] || tl_fail "the sweeps did not all run"

# keys move the cursor away from a pointer that stays put; a click brings
# it back
tl_keys Down Down Right
waitpos 13 42
tl_keys x
click 40 11
waitpos 11 40
tl_waitline 12 '^.{40}y'
tl_waitline 14 '^.{42}x'

tl_keys M-x
tl_wait 'Unsaved changes. Save before quitting ?'
tl_keys Right Enter
code=$(tl_waitexit)
[ "$code" = 0 ] || tl_fail "exit code $code, expected 0"
echo "tmux_pointer: ok"
