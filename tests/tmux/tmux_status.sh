#!/usr/bin/env bash
# tmux_status.sh: the status line is always whole.  At 132 x 50 on a
# screen of 50 x 250: a column of three digits back to two leaves no
# digit, and after the terminal shrinks no tail of a design row stays on
# the status row.  At 80 x 25: a message (Undo, Gen FMT, F2's "Saved")
# stands until the next key, which brings the indicators and the field
# name back; after the options form the field is named at once; quitting
# with unsaved changes offers to save first.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"

work=$(mktemp -d /tmp/telarion-e2e-XXXXXX)
cp "$data/CUSTOMER.DBF" "$work/"

# ---- 132 x 50, a screen of 50 x 250 -----------------------------------------
# the status line with a column of three digits and nothing under the
# cursor; the rows and columns in view from column 82
st3() { printf ' %s%29sO F  HELP-F1  MENU-F10' "$1" ''; }
vw() { printf '  %s' "$1"; }
printf 'size=50x250\n' > "$work/TELAR.CFG"
export TL_COLS=132 TL_ROWS=50
tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_waitis 50 "$(st "$(pos NONAME NONAME 0 0 0)")$(vw 'R 0-48/50 C 0-131/250')"
tl_keys End
tl_waitis 50 "$(st3 "$(pos NONAME NONAME 0 0 249)")$(vw 'R 0-48/50 C 118-249/250')"
tl_keys Home
tl_waitis 50 "$(st "$(pos NONAME NONAME 0 0 0)")$(vw 'R 0-48/50 C 0-131/250')"

# text on row 40 beyond column 80, then the terminal loses its last rows:
# that row's console line becomes the status row
goto 100 40
tl_keys -l TAILTEXT
waitat 41 101 TAILTEXT
tl_tmux resize-window -t "$TL_SESSION" -x 132 -y 41
tl_waitis 41 "$(st3 "$(pos NONAME NONAME 0 40 108)")$(vw 'R 10-49/50 C 0-131/250')"
tl_wait TAILTEXT
tl_keys M-x
tl_wait 'Unsaved changes. Save before quitting ?'
tl_keys Right Enter
tl_waitexit >/dev/null

# ---- 80 x 25 -------------------------------------------------------------------
TL_COLS=80 TL_ROWS=25
boot CUSTOMER.DBF
readdbf CUSTOMER 6
# Undo's message until the next key
tl_keys -l ab
tl_keys C-z
tl_waitis 25 "$(stmsg "$(pos NONAME NONAME 0 0 0)" 'Undo: type text')"
tl_keys Right
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 0 1)")"

# a field; its options form left with Esc names it at once
goto 10 3
tl_keys F3
tl_wait 'CUSTOMER->'
tl_keys Enter
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 3 10)" 'CUSTOMER->CUST_NAME  C30')"
tl_keys Enter
tl_wait 'Esc to abort'
tl_keys Escape
tl_waitgone 'Esc to abort'
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 3 10)" 'CUSTOMER->CUST_NAME  C30')"

# Gen FMT's message, then the whole line with the field again
tl_keys C-f
tl_waitis 25 "$(stmsg "$(pos NONAME NONAME 0 3 10)" 'NONAME.FMT: 1 page, 1 field, 0 boxes')"
tl_keys Insert
tl_waitis 25 " $(pos NONAME NONAME 0 3 10)   CUSTOMER->CUST_NAME  C30   I F  HELP-F1  MENU-F10"
tl_keys Insert

# F2 asks for the project's file name, and says what it saved
tl_keys F2
tl_wait 'Save the project as (w/o ext):'
tl_keys -l FIRST
tl_keys Enter
tl_waitis 25 "$(stmsg "$(pos FIRST NONAME 0 3 10)" 'Saved FIRST.TLF: 1 screen.')"
tl_keys Left
tl_waitis 25 "$(st "$(pos FIRST NONAME 0 3 9)")"

# unsaved changes at quit: Cancel stays, Save writes the file and quits
tl_keys -l z
tl_keys M-x
tl_wait 'Unsaved changes. Save before quitting ?'
tl_wait 'Save  Quit without saving  Cancel'
tl_keys Left Enter
tl_waitgone 'Unsaved changes'
tl_waitis 25 "$(st "$(pos FIRST NONAME 0 3 10)" 'CUSTOMER->CUST_NAME  C30')"
before=$(cksum < "$work/FIRST.TLF")
tl_keys M-x
tl_wait 'Unsaved changes. Save before quitting ?'
tl_keys Enter
code=$(tl_waitexit)
[ "$code" = 0 ] || tl_fail "exit code $code"
[ "$(cksum < "$work/FIRST.TLF")" != "$before" ] || tl_fail "FIRST.TLF was not saved at quit"
grep -q '^FIRST ' "$work/TELAR.PIK" || tl_fail "TELAR.PIK: $(cat "$work/TELAR.PIK")"
echo "tmux_status: passed"
