#!/usr/bin/env bash
# tmux_pages.sh: screens and pages in a real terminal: creating a second
# screen (and a duplicate name refused), switching with F6, inserting a
# page with Ctrl-A, paging with Ctrl-PgUp / Ctrl-PgDn, each screen keeping
# its own page, and the row commands Ctrl-T, Ctrl-L and Ctrl-D with a
# field that follows its row.
source "$(dirname "$0")/e2e.sh"

# Page/Scr menu entry by its hot letter; waits for the pull-down first
pagemenu() {
  tl_keys M-a
  tl_wait 'Create Screen'
  tl_keys "$1"
}

# ---- screens and pages -----------------------------------------------------
boot
tl_keys -l First
tl_waitis 1 'First'

pagemenu c
tl_wait 'Screen Name to Create:'
tl_keys -l SCR2
tl_keys Enter
tl_waitgone 'Screen Name to Create:'
# the new screen is current with an empty page; the cursor keeps its place
tl_waitis 25 "$(st "$(pos NONAME SCR2 0 0 5)")"
tl_waitis 1 ''
tl_keys Home
tl_keys -l Second
tl_waitis 1 'Second'

# a name in use, in another letter case, is refused
pagemenu c
tl_wait 'Screen Name to Create:'
tl_keys -l scr2
tl_keys Enter
tl_wait 'Named screen already exists.'
tl_keys Enter
tl_waitgone 'Named screen already exists.'
tl_waitis 25 "$(st "$(pos NONAME SCR2 0 0 6)")"

# F6: the list of screens in table order, the first highlighted
tl_keys F6
tl_waitis 8 "$(sp 32)╔ Select Screen: ╗"
tl_waitis 9 "$(sp 32)║ NONAME         ║"
tl_waitis 10 "$(sp 32)║ SCR2           ║"
tl_waitis 11 "$(sp 32)╚════════════════╝"
tl_keys Enter
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 0 6)")"
tl_waitis 1 'First'

# Ctrl-A: a new empty page after page 0 becomes current
tl_keys C-a
tl_waitis 25 "$(st "$(pos NONAME NONAME 1 0 6)")"
tl_waitis 1 ''
tl_keys -l Page1
tl_waitis 1 "$(sp 6)Page1"

tl_keys C-PPage
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 0 11)")"
tl_waitis 1 'First'
# no page before page 0: Ctrl-PgUp does nothing (the typed x shows it)
tl_keys C-PPage
tl_keys End x
tl_waitis 1 "First$(sp 74)x"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 0 79)")"
tl_keys Home
tl_keys C-NPage
tl_waitis 25 "$(st "$(pos NONAME NONAME 1 0 0)")"
tl_waitis 1 "$(sp 6)Page1"
# none after the last page either
tl_keys C-NPage
tl_keys -l y
tl_waitis 1 "y$(sp 5)Page1"
tl_waitis 25 "$(st "$(pos NONAME NONAME 1 0 1)")"

# the other screen shows its own page; back here, page 1 is still current
tl_keys F6
tl_wait 'Select Screen:'
tl_keys Down Enter
tl_waitis 25 "$(st "$(pos NONAME SCR2 0 0 1)")"
tl_waitis 1 'Second'
tl_keys F6
tl_wait 'Select Screen:'
tl_keys Enter
tl_waitis 25 "$(st "$(pos NONAME NONAME 1 0 1)")"
tl_waitis 1 "y$(sp 5)Page1"
tl_keys C-PPage
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 0 1)")"
tl_waitis 1 "First$(sp 74)x"

# ---- row commands ------------------------------------------------------------
boot
goto 0 2
tl_keys -l HELLO
tl_waitis 3 'HELLO'
# Ctrl-T: (80 - 5) / 2 = 37
tl_keys C-t
tl_waitis 3 "$(sp 37)HELLO"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 2 5)")"

# "Name:" and the memory variable DEFAULT on row 4
goto 2 4
tl_keys -l 'Name:'
goto 10 4
tl_keys F3
tl_wait 'M->'
tl_keys Enter
tl_waitis 5 "  Name:   $(rep ▒ 10)"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 4 10)" 'M->DEFAULT           C10')"

# Ctrl-L on row 2: the rows from 2 on move down, the field with its row
goto 0 2
tl_keys C-l
tl_waitis 3 ''
tl_waitis 4 "$(sp 37)HELLO"
tl_waitis 5 ''
tl_waitis 6 "  Name:   $(rep ▒ 10)"
goto 10 5
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 5 10)" 'M->DEFAULT           C10')"

# Ctrl-D on the blank row 2: back up again
goto 0 2
tl_keys C-d
tl_waitis 3 "$(sp 37)HELLO"
tl_waitis 4 ''
tl_waitis 5 "  Name:   $(rep ▒ 10)"
tl_waitis 6 ''
goto 10 4
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 4 10)" 'M->DEFAULT           C10')"

# Ctrl-D on row 4 deletes its text and its field
tl_keys C-d
tl_waitis 5 ''
tl_waitis 3 "$(sp 37)HELLO"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 4 10)")"
# the cell is free again: a new field can be placed there
tl_keys F3
tl_wait 'M->'
tl_keys Enter
tl_waitis 5 "$(sp 10)$(rep ▒ 10)"
echo "tmux_pages: ok"
