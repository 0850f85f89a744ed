#!/usr/bin/env bash
# tmux_harbour.sh: a screen set to the Harbour dialect in the generation
# options form, written with Ctrl-F (the status line says what was
# written), then compiled with Harbour inside the README's six-line
# program and run at 80 x 25: it shows the design area as Telarion shows
# it, with the field's value in the field's cells, and the MESSAGE of the
# field on row 24.  Without a Harbour (TELARION_HARBOUR, or
# ../shared/harbour beside the repository) only the Telarion part runs.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"

boot CUSTOMER.DBF

goto 2 2
tl_keys -l 'Name:'
readdbf CUSTOMER 6
goto 8 2
tl_keys F3
tl_wait 'CUSTOMER->'
tl_keys Enter
tl_waitis 3 "  Name: $(rep ▒ 30)"
# a message for the field: Enter on it, down to Message, type it
tl_keys Enter
tl_wait 'Enter Options for Field: [C30]CUSTOMER->CUST_NAME'
tl_keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
tl_keys -l '"Who is it?"'
tl_keys C-End
tl_waitgone 'Enter Options for Field'
goto 30 10
tl_keys -l 'He said "fine"'

# Page/Scr, Set Gen Opt: the fifth entry is the dialect
harbourdialect

tl_keys C-f
tl_wait 'NONAME.FMT: 1 page, 1 field, 0 boxes'
[ "$(sed -n 3p "$work/NONAME.FMT")" = "CLS" ] ||
  tl_fail "NONAME.FMT is not in the Harbour form: $(cat "$work/NONAME.FMT")"
grep -q '^@ 02, 08 GET CUSTOMER->CUST_NAME MESSAGE "Who is it?" $' "$work/NONAME.FMT" ||
  tl_fail "the field statement: $(cat "$work/NONAME.FMT")"
grep -q "^@ 10, 30 SAY 'He said \"fine\"'\$" "$work/NONAME.FMT" ||
  tl_fail "the quoted text: $(cat "$work/NONAME.FMT")"
# the design area with the record's value in the field's cells
want=$(tl_screen | head -24 | sed "3s/$(rep ▒ 30)/Smith$(sp 25)/; s/ *\$//")

harbourfind
cat > "$work/custedit.prg" <<'PRG'
PROCEDURE Main()
   LOCAL GetList := {}
   USE CUSTOMER.DBF
   #include "NONAME.FMT"
   CLOSE DATABASES
   RETURN
PRG
harbourcompile "$hb/bin/hbmk2" -q -w3 -es2 custedit.prg -gttrm

hbstart
hbwait 'the design' "$want"
hbrow25 'Who is it?'
hbquit
echo "tmux_harbour: passed"
