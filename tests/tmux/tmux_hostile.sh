#!/usr/bin/env bash
# tmux_hostile.sh: start-up with files that are not what they claim.  A
# pick file naming a project whose .TLF is a FIFO does not hang after the
# title; one naming a project whose log cannot be made (a directory of
# its name) still reads the project, and F2 then saves it whole; a pick
# file whose project name is a path names no project but keeps the
# cursor.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"

# ---- the project file is a FIFO ----
work=$(mktemp -d /tmp/telarion-hostile-XXXXXX)
mkfifo "$work/MED.TLF"
printf 'MED MAIN 0 2 3\n' > "$work/TELAR.PIK"
tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_waitis 25 "$(st "$(pos MED NONAME 0 2 3)")"
# F2 does not write over it: a FIFO is no project file
tl_keys F2
tl_wait 'Unable to open file.'
tl_keys Enter
tl_waitgone 'Unable to open file.'
[ -p "$work/MED.TLF" ] || tl_fail "MED.TLF is no longer a FIFO"

# ---- the log cannot be made ----
boot CUSTOMER.DBF
tl_keys -l 'Hello'
tl_keys F2
tl_wait 'Save the project as (w/o ext):'
tl_keys BSpace BSpace BSpace BSpace BSpace BSpace
tl_keys -l 'MED'
tl_keys Enter
tl_waitis 25 "$(stmsg "$(pos MED NONAME 0 0 5)" 'Saved MED.TLF: 1 screen.')"
tl_keys M-x
code=$(tl_waitexit)
[ "$code" = 0 ] || tl_fail "exit code $code"
saved=$(wc -c < "$work/MED.TLF")
cp "$work/MED.TLF" "$work/saved.bin"
mkdir "$work/MED.ERR"
tl_cleanup
tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_wait "Log file 'MED.ERR' cannot be made:"
tl_keys Enter
tl_waitline 1 '^Hello *$'
tl_waitis 25 "$(st "$(pos MED NONAME 0 0 5)")"
was=$(stat -c %y "$work/MED.TLF")
tl_keys F2
# a key after F2 is read only when the save is done: its X shows that
tl_keys -l 'X'
tl_waitline 1 '^HelloX *$'
[ "$(stat -c %y "$work/MED.TLF")" != "$was" ] || tl_fail "F2 did not save"
[ "$(wc -c < "$work/MED.TLF")" = "$saved" ] || tl_fail "F2 wrote $(wc -c < "$work/MED.TLF") bytes, not the $saved of the project"
cmp -s "$work/MED.TLF" "$work/saved.bin" || tl_fail "F2 did not write the project read"

# ---- a path as the project name in the pick file ----
tl_cleanup
printf '../MED NONAME 0 4 6\n' > "$work/TELAR.PIK"
tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_wait 'Illegal project name in TELAR.PIK.'
tl_keys Enter
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 4 6)")"

echo "tmux_hostile: ok"
