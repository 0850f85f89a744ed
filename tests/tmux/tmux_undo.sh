#!/usr/bin/env bash
# tmux_undo.sh: undo and redo in a real terminal: text typed, a field
# placed and a box drawn are taken back by three presses of Ctrl-Z, each
# saying on the status line what it undid, down to the empty page; three
# presses of Ctrl-Y bring all of it back; a fourth says there is nothing
# left to redo.  Then a page inserted is undone, back on the first page.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"

boot CUSTOMER.DBF
readdbf CUSTOMER 6

# type on row 1, place CUST_NAME on row 3, draw a box from row 6 to row 8
goto 2 1
tl_keys -l 'Hello'
tl_waitis 2 '  Hello'
goto 5 3
tl_keys F3
tl_wait 'CUSTOMER->'
tl_keys Enter
tl_waitis 4 "     $(rep ▒ 30)"
goto 10 6
tl_keys F4
tl_wait '[BOX] Move cursor; Enter to end; Esc aborts.'
tl_keys Right Right Right Right Down Down Enter
tl_waitis 7 "$(sp 10)┌───┐"
tl_waitis 9 "$(sp 10)└───┘"

# three undos, the newest first, each named on the message line
tl_keys C-z
tl_wait 'Undo: draw box'
tl_waitis 7 ''
tl_waitis 9 ''
tl_waitis 4 "     $(rep ▒ 30)"
# the cursor went back to where the box was started
waitat 25 2 "$(pos NONAME NONAME 0 6 10)"
tl_keys C-z
tl_wait 'Undo: place field CUSTOMER->CUST_NAME'
tl_waitis 4 ''
waitat 25 2 "$(pos NONAME NONAME 0 3 5)"
tl_keys C-z
tl_wait 'Undo: type text'
tl_waitis 2 ''
waitat 25 2 "$(pos NONAME NONAME 0 1 2)"
for n in $(seq 1 24); do tl_waitis "$n" ''; done
tl_keys C-z
tl_wait 'Nothing to undo.'

# three redos bring everything back
tl_keys C-y
tl_wait 'Redo: type text'
tl_waitis 2 '  Hello'
tl_keys C-y
tl_wait 'Redo: place field CUSTOMER->CUST_NAME'
tl_waitis 4 "     $(rep ▒ 30)"
tl_keys C-y
tl_wait 'Redo: draw box'
tl_waitis 7 "$(sp 10)┌───┐"
tl_waitis 8 "$(sp 10)│   │"
tl_waitis 9 "$(sp 10)└───┘"
tl_waitis 2 '  Hello'
tl_keys C-y
tl_wait 'Nothing to redo.'

# a page inserted after this one, undone: back on page 0 with its design
tl_keys C-a
waitat 25 2 "$(pos NONAME NONAME 1 8 14)"
tl_waitis 2 ''
tl_keys C-z
tl_wait 'Undo: insert page'
waitat 25 2 "$(pos NONAME NONAME 0 8 14)"
tl_waitis 2 '  Hello'
tl_waitis 9 "$(sp 10)└───┘"
