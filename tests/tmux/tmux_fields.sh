#!/usr/bin/env bash
# tmux_fields.sh: fields in a real terminal: reading a database header,
# placing fields with F3 (and the placement rule refusing or shortening
# them), the options form (display length, SAY, picture) kept across
# openings, moving and deleting a field, defining a memory variable and
# placing it, and quick generation of a screen from 30 fields.
source "$(dirname "$0")/e2e.sh"


# ---- placing, editing, moving and deleting fields -------------------------
boot CUSTOMER.DBF
readdbf CUSTOMER 6

goto 5 2
tl_keys F3
# the choice list of the current database, in the order of its header,
# each field with its type letter and width
tl_waitis 8 "$(printf '%32s╔══ CUSTOMER-> ═══╗' '')"
i=9
for f in 'CUST_NAME  C 30' 'ZIP        C  5' 'CITY       C 20' 'BALANCE    N 10' \
         'SINCE      D  8' 'ACTIVE     L  1'; do
  tl_waitis $i "$(printf '%32s║ %s ║' '' "$f")"
  i=$((i + 1))
done
tl_waitis 15 "$(printf '%32s╚═════════════════╝' '')"
tl_keys Enter
tl_waitis 3 "     $(rep ▒ 30)"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 2 5)" 'CUSTOMER->CUST_NAME  C30')"

# the list now opens on the definition after the one chosen: ZIP
goto 40 2
tl_keys F3
tl_wait 'CUSTOMER->'
tl_keys Enter
tl_waitis 3 "     $(rep ▒ 30)     $(rep ▒ 5)"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 2 40)" 'CUSTOMER->ZIP        C 5')"

# a cell of a field cannot start another one
goto 44 2
tl_keys F3
tl_wait 'Can not place a field at this location.'
tl_keys Enter
tl_waitgone 'Can not place a field'

# four cells left before ZIP: CITY (length 20) gets four of them
goto 36 2
tl_keys F3
tl_wait 'CUSTOMER->'
tl_keys Enter
tl_waitis 3 "     $(rep ▒ 30) $(rep ▒ 4)$(rep ▒ 5)"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 2 36)" 'CUSTOMER->CITY       C20')"

# options form of ZIP: display length 3, SAY, a picture; Ctrl-End completes
goto 40 2
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 2 40)" 'CUSTOMER->ZIP        C 5')"
tl_keys Enter
tl_wait 'Enter Options for Field: [C5]CUSTOMER->ZIP'
tl_waitis 6 '  ║ Display Length: 5     Control: Get              Key   :                 ║'
tl_waitis 7 '  ║ Action: GET           Button : None             Shows :                 ║'
tl_waitis 9 '  ║ Picture  :                                                              ║'
tl_keys 3 Tab Down Tab Tab
tl_keys -l '"99999"'
tl_waitis 9 '  ║ Picture  : "99999"                                                      ║'
tl_keys C-End
tl_waitgone 'Enter Options for Field'
# a SAY field is drawn with the lighter shade, three cells long now
tl_waitis 3 "     $(rep ▒ 30) $(rep ▒ 4)$(rep ░ 3)"

# the form opens again with what was stored
tl_keys Enter
tl_wait 'Enter Options for Field: [C5]CUSTOMER->ZIP'
tl_waitis 6 '  ║ Display Length: 3     Control: Get              Key   :                 ║'
tl_waitis 7 '  ║ Action: SAY           Button : None             Shows :                 ║'
tl_waitis 8 '  ║ Alias Option for FMT File Generation: Use Default for Screen            ║'
tl_waitis 9 '  ║ Picture  : "99999"                                                      ║'
tl_waitis 10 '  ║ Function :                                                              ║'
tl_keys Escape
tl_waitgone 'Enter Options for Field'
tl_waitis 3 "     $(rep ▒ 30) $(rep ▒ 4)$(rep ░ 3)"

# move ZIP two rows down and two columns right
tl_keys Space
tl_waitis 25 " $(pos NONAME NONAME 0 2 40)   [MOVE] Move cursor. Enter to end; Esc Aborts."
tl_keys Down Down Right Right
tl_waitis 25 " $(pos NONAME NONAME 0 4 42)   [MOVE] Move cursor. Enter to end; Esc Aborts."
# while it moves the field is a bar of blanks in selattr (black background)
# and the cells it passed over are back in the cyan of the design area
E=$(printf '\033')
barshown() {
  tl_tmux capture-pane -p -e -t "$TL_SESSION" | sed -n 5p | grep -qE "^ {42}$E\[([0-9]+;)*40m {3}$E\["
}
tl_until "no bar in selattr on line 5" barshown
tl_tmux capture-pane -p -e -t "$TL_SESSION" | sed -n 3,4p | grep -qE "$E\[([0-9]+;)*40m" &&
  tl_fail "a trace of the bar is left on lines 3 or 4"
tl_keys Enter
tl_waitis 3 "     $(rep ▒ 30) $(rep ▒ 4)"
tl_waitis 5 "$(printf '%42s' '')$(rep ░ 3)"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 4 42)" 'CUSTOMER->ZIP        C 5')"
# the field is found at its new place, with its options
tl_keys Left
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 4 41)")"
tl_keys Right
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 4 42)" 'CUSTOMER->ZIP        C 5')"
tl_keys Enter
tl_wait 'Enter Options for Field: [C5]CUSTOMER->ZIP'
tl_waitis 9 '  ║ Picture  : "99999"                                                      ║'
tl_keys Escape
tl_waitgone 'Enter Options for Field'

# Del on CITY, answer No: it stays
goto 37 2
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 2 37)" 'CUSTOMER->CITY       C20')"
tl_keys DC
tl_waitis 12 "$(printf '%28s║    No  Yes        ║' '')"
tl_keys Left Enter
tl_waitgone 'Delete Field ?'
tl_waitis 3 "     $(rep ▒ 30) $(rep ▒ 4)"

# Del on CUST_NAME, answer Yes (highlighted first)
goto 20 2
tl_keys DC
tl_wait 'Delete Field ?'
tl_keys Enter
tl_waitgone 'Delete Field ?'
tl_waitis 3 "$(printf '%36s' '')$(rep ▒ 4)"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 2 20)")"
tl_waitis 5 "$(printf '%42s' '')$(rep ░ 3)"

# ---- memory variables ----------------------------------------------------
boot
# DEFAULT exists already, in any letter case
tl_keys M-F3
tl_wait 'Enter Description:'
tl_keys -l default
tl_keys C-End
tl_wait 'Memory variable already exists.'
tl_keys Enter
tl_waitgone 'Memory variable already exists.'

tl_keys M-F3
tl_wait 'Enter Description:'
tl_waitis 11 "$(printf '%25s║    Name:               ║' '')"
tl_waitis 13 "$(printf '%25s║    Length: 10          ║' '')"
tl_keys -l TOTAL
tl_keys Enter Down
tl_waitis 12 "$(printf '%25s║    Type: Numeric       ║' '')"
tl_keys Enter 8
tl_waitis 13 "$(printf '%25s║    Length: 8           ║' '')"
# Enter on the last item completes the form
tl_keys Enter
tl_waitgone 'Enter Description:'

# the memory variables are the fields of M, the current database
goto 3 6
tl_keys F3
tl_waitis 8 "$(printf '%32s╔══════ M-> ══════╗' '')"
tl_waitis 9 "$(printf '%32s║ DEFAULT    C 10 ║' '')"
tl_waitis 10 "$(printf '%32s║ TOTAL      N  8 ║' '')"
tl_waitis 11 "$(printf '%32s╚═════════════════╝' '')"
tl_keys Down Enter
tl_waitis 7 "   $(rep ▒ 8)"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 6 3)" 'M->TOTAL             N 8')"

# ---- quick generation ----------------------------------------------------
boot WIDE30.DBF
readdbf WIDE30 30
tl_keys M-a
tl_wait 'Quick Gen'
tl_keys q
tl_wait 'Enter QuickGen Options:'
tl_waitis 7 "$(printf '%19s║   Screen Name:                       ║' '')"
tl_waitis 17 "$(printf '%19s║   Use Field Name as Title: Yes       ║' '')"
tl_keys -l QG
tl_keys C-End
tl_waitgone 'Enter QuickGen Options:'

# titles from the field names, fields between the margins 4 and 75, ten
# blanks between a field and the next title; F04 would end past column 75
c() { printf '%s: %s' "$1" "$(rep ▒ "$2")"; }
g=$(printf '%10s' '')
want=(''
  "    $(c F01 5)$g$(c F02 6)$g$(c F03 7)"
  "    $(c F04 8)$g$(c F05 9)$g$(c F06 10)"
  "    $(c F07 4)$g$(c F08 5)$g$(c F09 6)$g$(c F10 7)"
  "    $(c F11 8)$g$(c F12 9)$g$(c F13 10)"
  "    $(c F14 4)$g$(c F15 5)$g$(c F16 6)$g$(c F17 7)"
  "    $(c F18 8)$g$(c F19 9)$g$(c F20 10)"
  "    $(c F21 4)$g$(c F22 5)$g$(c F23 6)$g$(c F24 7)"
  "    $(c F25 8)$g$(c F26 9)$g$(c F27 10)"
  "    $(c F28 4)$g$(c F29 5)$g$(c F30 6)")
for ((y = 1; y <= 24; y++)); do tl_waitis $y "${want[y - 1]:-}"; done
# the new screen is current; the cursor stands where the layout stopped
tl_waitis 25 "$(st "$(pos NONAME QG 0 9 64)")"
# a title is text, the cell after the colon is a field of WIDE30
goto 9 1
tl_waitis 25 "$(st "$(pos NONAME QG 0 1 9)" 'WIDE30->F01          C 5')"
# the first screen is still there
tl_keys F6
tl_wait 'Select Screen:'
waitat 9 33 '║ NONAME         ║'
waitat 10 33 '║ QG             ║'
tl_keys Escape
tl_waitgone 'Select Screen:'
echo "tmux_fields: ok"
