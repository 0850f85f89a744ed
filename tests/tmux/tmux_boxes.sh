#!/usr/bin/env bash
# tmux_boxes.sh: boxes and blocks in a real terminal: a single box drawn
# with F4 and a double box drawn backwards with Shift-F4, the frame glyphs,
# a one-cell box refused, stretching and moving a box (with the move kept
# on the canvas), the "[BOX]" section of the status line, and a block with
# text and a field copied with Ctrl-F4 and pasted twice with Alt-F4.
source "$(dirname "$0")/e2e.sh"

# outlines are drawn in selattr, black background by default, committed
# boxes in designattr, the cyan of the design area: screen line N with its
# colours must match the extended regex RE (E stands for the escape byte)
E=$(printf '\033')
sel="$E\[([0-9]+;)*40m"
colourline() { tl_tmux capture-pane -p -e -t "$TL_SESSION" | sed -n "${1}p"; }
colourlineis() { colourline "$1" | grep -qE -- "$2"; }
waitcolour() {
  tl_within "$TL_TIMEOUT" colourlineis "$1" "$2" ||
    tl_fail "line $1 in colour is '$(colourline "$1" | cat -v)'"
}


# ---- drawing ------------------------------------------------------------
boot

# Enter at once: a box of one cell is refused
goto 5 2
tl_keys F4
tl_waitis 25 " $(pos NONAME NONAME 0 2 5)   [BOX] Move cursor; Enter to end; Esc aborts."
tl_keys Enter
tl_wait 'Illegal coordinates for box.'
tl_keys Enter
tl_waitgone 'Illegal coordinates for box.'
tl_waitis 3 ''
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 2 5)")"

# single box from column 5, row 2 to column 11, row 5
tl_keys F4
tl_wait '[BOX] Move cursor; Enter to end; Esc aborts.'
tl_keys Right Right Right Right Right Right Down Down Down
# the outline follows the cursor in selattr
waitcolour 3 "^ {5}${sel}┌─────┐$E\\["
waitcolour 5 "^ {5}${sel}│$E\\[[0-9;]*m {5}${sel}│$E\\["
waitcolour 6 "^ {5}${sel}└─────┘$E\\["
tl_keys Enter
# committed, in the colour of the design area
waitcolour 3 "^ {5}┌─────┐$"
tl_waitis 3 "$(sp 5)┌─────┐"
tl_waitis 4 "$(sp 5)│     │"
tl_waitis 5 "$(sp 5)│     │"
tl_waitis 6 "$(sp 5)└─────┘"
# the cursor stays on the far corner, which is on the frame
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 5 11)" '[BOX] 2,5 TO 5,11')"

# double box drawn from its lower right corner to its upper left one
goto 40 12
tl_keys S-F4
tl_wait '[BOX] Move cursor; Enter to end; Esc aborts.'
tl_keys Left Left Left Left Left Left Left Left Left Left Up Up Up Up
waitcolour 9 "^ {30}${sel}╔═════════╗$E\\["
tl_keys Enter
tl_waitis 9 "$(sp 30)╔═════════╗"
for y in 10 11 12; do tl_waitis $y "$(sp 30)║         ║"; done
tl_waitis 13 "$(sp 30)╚═════════╝"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 8 30)" '[BOX] 8,30 TO 12,40')"

# ---- stretching ---------------------------------------------------------
# Enter on the lower right corner of the single box moves that corner
goto 11 5
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 5 11)" '[BOX] 2,5 TO 5,11')"
tl_keys Enter
tl_waitis 25 " $(pos NONAME NONAME 0 5 11)   [STRETCH BOX] Enter to end; Esc to quit."
tl_keys Right Right Down Enter
tl_waitis 3 "$(sp 5)┌───────┐"
for y in 4 5 6; do tl_waitis $y "$(sp 5)│       │"; done
tl_waitis 7 "$(sp 5)└───────┘"
# the cursor stays on the moved corner; the section shows the new corners
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 6 13)" '[BOX] 2,5 TO 6,13')"
# the inside of the box is not its frame
tl_keys Up Left
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 5 12)")"
tl_keys Down Right
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 6 13)" '[BOX] 2,5 TO 6,13')"

# a stretch left with Esc keeps the box
tl_keys Enter
tl_wait '[STRETCH BOX] Enter to end; Esc to quit.'
tl_keys Left Left Left Up
tl_waitis 25 " $(pos NONAME NONAME 0 5 10)   [STRETCH BOX] Enter to end; Esc to quit."
tl_keys Escape
# cursor back where it was; the whole line drawn again names the box
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 6 13)" '[BOX] 2,5 TO 6,13')"
tl_waitis 3 "$(sp 5)┌───────┐"
tl_waitis 7 "$(sp 5)└───────┘"

# ---- moving -------------------------------------------------------------
# Space on the top side of the double box: five right, two down
goto 34 8
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 8 34)" '[BOX] 8,30 TO 12,40')"
tl_keys Space
tl_waitis 25 " $(pos NONAME NONAME 0 8 30)   [MOVE BOX] Enter to end; Esc to abort."
tl_keys Right Right Right Right Right Down Down Enter
tl_waitis 9 ''
tl_waitis 10 ''
tl_waitis 11 "$(sp 35)╔═════════╗"
for y in 12 13 14; do tl_waitis $y "$(sp 35)║         ║"; done
tl_waitis 15 "$(sp 35)╚═════════╝"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 10 35)" '[BOX] 10,35 TO 14,45')"
# the single box was not touched
tl_waitis 3 "$(sp 5)┌───────┐"

# moved against the right edge, the whole box stays on the canvas
tl_keys Space
tl_wait '[MOVE BOX] Enter to end; Esc to abort.'
tl_keys End Enter
tl_waitis 11 "$(sp 69)╔═════════╗"
tl_waitis 15 "$(sp 69)╚═════════╝"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 10 69)" '[BOX] 10,69 TO 14,79')"

# ---- block copy and paste ------------------------------------------------
boot CUSTOMER.DBF
readdbf CUSTOMER 6
# text "Zip:" at column 12 of row 2 and the field ZIP right after it
goto 12 2
tl_keys -l 'Zip:'
tl_keys F3
tl_wait 'CUSTOMER->'
tl_keys Down Enter
tl_waitis 3 "$(sp 12)Zip:$(rep ▒ 5)"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 2 16)" 'CUSTOMER->ZIP        C 5')"

# mark column 12, row 1 to column 21, row 3 and copy: the page stays
goto 12 1
tl_keys C-F4
tl_waitis 25 " $(pos NONAME NONAME 0 1 12)   [BLK] Move cursor; Enter to copy; Ctl-End to cut."
tl_keys Right Right Right Right Right Right Right Right Right Down Down
# the outline of the block while it is marked
tl_waitis 2 "$(sp 12)┌────────┐"
waitcolour 2 "^ {12}${sel}┌────────┐$E\\["
tl_waitis 4 "$(sp 12)└────────┘"
tl_keys Enter
tl_waitis 2 ''
tl_waitis 3 "$(sp 12)Zip:$(rep ▒ 5)"
tl_waitis 4 ''
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 3 21)")"

# paste at column 40, row 10
tl_keys M-F4
tl_waitis 25 " $(pos NONAME NONAME 0 3 21)   [PASTE] Move cursor; Enter to paste; Esc aborts."
tl_keys Down Down Down Down Down Down Down Tab Tab Right Right Right
tl_waitis 25 " $(pos NONAME NONAME 0 10 40)   [PASTE] Move cursor; Enter to paste; Esc aborts."
tl_waitis 11 "$(sp 40)┌────────┐"
waitcolour 13 "^ {40}${sel}└────────┘$E\\["
tl_waitis 13 "$(sp 40)└────────┘"
tl_keys Enter
tl_waitis 11 ''
tl_waitis 12 "$(sp 40)Zip:$(rep ▒ 5)"
tl_waitis 13 ''
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 10 40)")"

# paste again, pushed into the lower right corner: it stops at column 70, row 21
tl_keys M-F4
tl_wait '[PASTE] Move cursor; Enter to paste; Esc aborts.'
tl_keys End NPage Enter
tl_waitis 23 "$(sp 70)Zip:$(rep ▒ 5)"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 21 70)")"

# all three are fields of CUSTOMER, and the original is unchanged
tl_waitis 3 "$(sp 12)Zip:$(rep ▒ 5)"
tl_waitis 12 "$(sp 40)Zip:$(rep ▒ 5)"
goto 74 22
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 22 74)" 'CUSTOMER->ZIP        C 5')"
goto 48 11
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 11 48)" 'CUSTOMER->ZIP        C 5')"
goto 49 11
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 11 49)")"
echo "tmux_boxes: ok"
