#!/usr/bin/env bash
# tmux_bigterm.sh: in terminals of 132 x 50 and 200 x 60 the help window,
# a prompt, a message box, the field list and the quit question stand
# where they stand in 80 x 25, moved to the middle of the terminal; the
# menu bar and its pull-down stay at the top left, the status line at the
# bottom left.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"

work=$(mktemp -d /tmp/telarion-e2e-XXXXXX)
cp "$data/CUSTOMER.DBF" "$work/"

for size in 132x50 200x60; do
  export TL_COLS=${size%x*} TL_ROWS=${size#*x}
  dx=$(((TL_COLS - 80) / 2)) dy=$(((TL_ROWS - 25) / 2))
  rm -f "$work/TELAR.PIK"
  tl_cleanup
  tl_start "$work"
  tl_waitline 5 'Telarion V2\.00'
  tl_keys Enter
  tl_waitis "$TL_ROWS" "$(st "$(pos NONAME NONAME 0 0 0)")"

  # the help window: 14..66 x 5..20 in 80 x 25
  tl_keys F1
  tl_wait ' Help '
  waitat $((5 + dy)) $((14 + dx)) '╔'
  waitat $((19 + dy)) $((42 + dx)) ' Arrow/PgUp/PgDown/Esc '
  tl_keys Escape
  tl_waitgone ' Help '

  # the menu bar and its pull-down where they always are
  tl_keys F10
  waitat 1 3 'System'
  tl_keys Enter
  waitat 3 3 '┌'
  waitat 4 5 'About'
  tl_keys Escape Escape
  tl_waitgone 'About'

  # the prompt of Read DBF (its frame from column 2, line 11) and the
  # summary's message box
  tl_keys C-F3
  tl_wait 'Database File to Read (.DBF extension assumed):'
  waitat $((11 + dy)) $((2 + dx)) '┌'
  tl_keys -l CUSTOMER
  tl_keys Enter
  tl_wait 'Database Last Modified: 5/17/1990.'
  waitat $((11 + dy)) $((21 + dx)) '║ Database Last Modified: 5/17/1990.'
  tl_keys Enter
  tl_waitgone 'Database Last Modified'

  # the field list (from column 33, line 8)
  tl_keys F3
  tl_wait 'CUSTOMER->'
  waitat $((8 + dy)) $((33 + dx)) '╔'
  tl_keys Enter
  waitat 1 1 "$(rep ▒ 30)"

  # the quit question (from column 17, line 11)
  tl_keys M-x
  tl_wait 'Unsaved changes. Save before quitting ?'
  waitat $((11 + dy)) $((17 + dx)) '╔'
  tl_keys Right Enter
  code=$(tl_waitexit)
  [ "$code" = 0 ] || tl_fail "exit code $code"
done
echo "tmux_bigterm: passed"
