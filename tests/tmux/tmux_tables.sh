#!/usr/bin/env bash
# tmux_tables.sh: a table that Harbour's own dbCreate() made, read in a
# real terminal: the date of its last update in full, its field types and
# widths in the Get Field list, a field the driver fills placed as SAY
# and kept so by the options form; a dBASE 7 table refused by name.
source "$(dirname "$0")/e2e.sh"

boot HBNTX.dbf HBNTX.dbt DB3.DBF
tl_keys C-F3
tl_wait 'Database File to Read (.DBF extension assumed):'
tl_keys -l HBNTX.dbf
tl_keys Enter
tl_wait 'Database Last Modified: 2/29/2024.'
tl_wait 'Total Number of Fields: 23.'
tl_keys Enter
tl_waitgone 'Database Last Modified'

# the list: each field with its type letter and width
goto 5 3
tl_keys F3
tl_wait '║ NAME       C 20 ║'
tl_wait '║ NOTE       C300 ║'
tl_wait '║ SHORTINT   I  6 ║'
# the auto-increment ID, fourteenth in the list
k=()
for ((i = 0; i < 13; i++)); do k+=(Down); done
tl_keys "${k[@]}"
tl_wait '║ ID         + 10 ║'
tl_keys Enter
tl_waitis 4 "     $(rep ░ 10)"
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 3 5)" 'HBNTX->ID            +10')"

# GET chosen in the form: refused with a message, the field stays SAY
tl_keys Enter
tl_wait 'Enter Options for Field: [+10]HBNTX->ID'
tl_keys Tab Up C-End
tl_wait 'A field of type + can not be a GET.'
tl_keys Enter
tl_waitgone 'Enter Options for Field'
tl_waitis 4 "     $(rep ░ 10)"

# a dBASE 7 table: named, not the general message
printf '\x04' | dd of="$work/SEVEN.DBF" bs=1 count=1 conv=notrunc status=none
cat "$data/DB3.DBF" | tail -c +2 >> "$work/SEVEN.DBF"
tl_keys C-F3
tl_wait 'Database File to Read (.DBF extension assumed):'
tl_keys -l SEVEN
tl_keys Enter
tl_wait 'dBASE 7 tables are not supported.'
tl_keys Enter
tl_waitgone 'dBASE 7 tables'
