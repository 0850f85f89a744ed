#!/usr/bin/env bash
# tmux_lists.sh: the prompt for a file name offers the folder's files of
# its kind (Down or F3 opens the list; typed letters, Up, Down and Enter
# pick one), and the field list goes to the first field whose name starts
# with the letters typed.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"

boot CUSTOMER.DBF ORDERS.DBF
printf 'Two lines\nof notes\n' > "$work/NOTES.TXT"

# Read DBF: Down lists both tables; O goes to ORDERS, Enter reads it
tl_keys C-F3
tl_wait 'Database File to Read (.DBF extension assumed):'
tl_keys Down
tl_wait ' Files *.DBF '
waitat 14 5 'CUSTOMER'
waitat 15 5 'ORDERS'
tl_keys o Enter
tl_wait 'Total Number of Fields: 4.'
tl_keys Enter
tl_waitgone 'Total Number of Fields'

# the field list: P goes to PAID, and PA stays there; with both taken
# back, A goes to AMOUNT
tl_keys F3
tl_wait 'ORDERS->'
tl_keys p
hl() { tl_tmux capture-pane -p -e -t "$TL_SESSION" | sed -n "${1}p" | grep -qE $'\e''\[([0-9]+;)*40m'"$2"; }
tl_until "PAID is not highlighted" hl 12 PAID
tl_keys a
tl_until "PAID is not highlighted" hl 12 PAID
tl_keys BSpace BSpace a
tl_until "AMOUNT is not highlighted" hl 11 AMOUNT
tl_keys Enter
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 0 0)" 'ORDERS->AMOUNT       N 8')"

# Import Text: F3 lists the text files; Esc goes back to the prompt, where
# F3 again and Enter take the one there is
tl_keys M-f
tl_wait 'Import Text'
tl_keys t
tl_wait 'Text File to Import:'
tl_keys F3
tl_wait ' Files *.TXT '
tl_keys Escape
tl_waitgone ' Files *.TXT '
tl_wait 'Text File to Import:'
tl_keys F3
tl_wait ' Files *.TXT '
tl_keys Enter
# (the text is the page's from its first row; the field stays over it)
waitat 2 1 'of notes'
echo "tmux_lists: passed"
