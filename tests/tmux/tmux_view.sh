#!/usr/bin/env bash
# tmux_view.sh: where the view is on a screen larger than it.  A screen of
# 50 x 250 in 80 x 25 (the rows and columns in view in the field section,
# while nothing stands under the cursor) and in 200 x 60 (right of the
# line's 80 columns): Ctrl-End and Ctrl-Home go to the last and the first
# cell, the wheel scrolls three rows a notch (with Shift, three columns)
# and does not send the cursor to the pointer, a click on text only places
# the cursor.  Ctrl-L asks before the last row's text is lost.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"

work=$(mktemp -d /tmp/telarion-e2e-XXXXXX)
printf 'size=50x250\n' > "$work/TELAR.CFG"
wheel() { tl_raw $(tl_sgr "$1" 60 20 M); }

# ---- 80 x 25 --------------------------------------------------------------------
tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 0 0)" 'R 0-23/50 C 0-79/250')"
tl_keys C-End
tl_waitis 25 " $(pos NONAME NONAME 0 49 249)  R 26-49/50 C 170-249/250   O F  HELP-F1  MENU-F10"
tl_keys C-Home
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 0 0)" 'R 0-23/50 C 0-79/250')"

# the wheel under the pointer at column 59, row 19: the view moves, the
# cursor only as far as it must to stay in view
wheel 65
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 3 0)" 'R 3-26/50 C 0-79/250')"
wheel 65
wheel 65
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 9 0)" 'R 9-32/50 C 0-79/250')"
wheel 64
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 9 0)" 'R 6-29/50 C 0-79/250')"
wheel 69   # Shift and down: three columns right
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 9 3)" 'R 6-29/50 C 3-82/250')"

# a click on text places the cursor and leaves the text as it was
tl_keys -l 'abc'
tl_keys Left Left Left
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 9 3)" 'R 6-29/50 C 3-82/250')"
tl_click 0 2 4
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 9 4)" 'R 6-29/50 C 3-82/250')"
tl_waitline 4 '^abc$'

# ---- Ctrl-L with text on the last row: asked, No first ----------------------------
tl_keys C-End
tl_keys -l z
tl_keys C-Home
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 0 0)" 'R 0-23/50 C 0-79/250')"
tl_keys C-l
tl_wait 'The last row is not empty and will be lost. Insert ?'
tl_keys Enter
tl_waitgone 'The last row is not empty'
tl_keys Down Down
tl_keys C-l
tl_wait 'The last row is not empty and will be lost. Insert ?'
tl_keys Left Enter
tl_waitgone 'The last row is not empty'
# the rows moved down by one: abc from row 10
tl_keys C-Home
tl_waitline 11 '^   abc$'
tl_keys M-x
tl_wait 'Unsaved changes. Save before quitting ?'
tl_keys Right Enter
tl_waitexit >/dev/null

# ---- 200 x 60: right of the line --------------------------------------------------
export TL_COLS=200 TL_ROWS=60
rm -f "$work/TELAR.PIK"
tl_cleanup
tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_waitis 60 "$(st "$(pos NONAME NONAME 0 0 0)")  R 0-49/50 C 0-199/250"
tl_keys C-End
tl_waitis 60 " $(pos NONAME NONAME 0 49 249)$(sp 29)O F  HELP-F1  MENU-F10  R 0-49/50 C 50-249/250"
wheel 68   # Shift and up: three columns left; the cursor stays in view
tl_waitis 60 " $(pos NONAME NONAME 0 49 246)$(sp 29)O F  HELP-F1  MENU-F10  R 0-49/50 C 47-246/250"
echo "tmux_view: passed"
