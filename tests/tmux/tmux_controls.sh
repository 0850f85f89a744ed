#!/usr/bin/env bash
# tmux_controls.sh: a form of today's controls designed at the keyboard,
# as a Harbour programmer designs it: a check box for a logical field,
# radio buttons and a drop-down list for character fields, a code looked
# up in a second table, Save and Cancel buttons, and a GET order that
# goes down the first column before the second.  F9 runs it: every
# control is worked by keyboard as Harbour's own are, and the values
# reach the table; the file written imports back to the same design.
# Without a Harbour the test says skipped.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"
harbourfind
export TELARION_HARBOUR=$hb

# a dBASE III table: dbf FILE "NAME TYPE LEN"... -- RECORD...
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"; }
dbf() {
  local file=$1 fielddefs=() recs=() s reclen=1
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do fielddefs+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  recs=("$@")
  for s in "${fielddefs[@]}"; do reclen=$((reclen + ${s##* })); done
  {
    printf '\x03\x7c\x05\x11'
    le16 ${#recs[@]}
    printf '\x00\x00'
    le16 $((32 + 32 * ${#fielddefs[@]} + 1))
    le16 $reclen
    printf '%.0s\x00' {1..20}
    for s in "${fielddefs[@]}"; do
      read -r name type len <<<"$s"
      printf '%s' "$name"
      printf '%.0s\x00' $(seq 1 $((11 - ${#name})))
      printf '%s\x00\x00\x00\x00' "$type"
      printf "\\x$(printf %02x "$len")\\x00"
      printf '%.0s\x00' {1..14}
    done
    printf '\x0d'
    for s in "${recs[@]}"; do printf ' %s' "$s"; done
    printf '\x1a'
  } >"$work/$file"
}

boot
dbf MEMBER.DBF "MARRIED L 1" "SIZE C 1" "STATE C 2" "COLOR C 5" -- "FMTXG    "
dbf STATES.DBF "CODE C 2" "NAME C 20" -- "$(printf '%-2s%-20s' CA California)" \
  "$(printf '%-2s%-20s' NY 'New York')" "$(printf '%-2s%-20s' TX Texas)"

readtable() {
  tl_keys C-F3
  tl_wait 'Database File to Read (.DBF extension assumed):'
  tl_keys -l "$1"
  tl_keys Enter
  tl_wait "Total Number of Fields: $2."
  tl_keys Enter
  tl_waitgone 'Database Last Modified'
}
# the options form of the field under the cursor, at its Control entry
optionsat() {
  goto "$1" "$2"
  tl_keys Enter
  tl_wait 'Enter Options for Field:'
  local i
  for ((i = 0; i < 15; i++)); do tl_keys Tab; done
}
done_form() {
  tl_keys C-End
  tl_waitgone 'Enter Options for Field'
}

readtable MEMBER 4
goto 1 1
tl_keys -l 'Married:'
goto 40 1
tl_keys -l 'State:'
goto 40 3
tl_keys -l 'Colour:'
# MARRIED, SIZE, STATE and COLOR, in the order the list offers them
for at in '10 1' '10 3' '47 1' '48 3'; do
  goto $at
  tl_keys F3
  tl_wait ' MEMBER-> '
  tl_keys Enter
  tl_waitgone ' MEMBER-> '
done
readtable STATES 2
# Save and Cancel are memory variables of the form
for v in SAVE CANCEL; do
  tl_keys M-F3
  tl_wait 'Enter Description:'
  tl_keys -l $v
  tl_keys Enter
  [ $v = SAVE ] && tl_keys Down Down Down Down
  tl_wait 'Type: Logical'
  tl_keys Enter 1 Enter
  tl_waitgone 'Enter Description:'
done
tl_keys S-F3
tl_wait 'DBF Files:'
tl_keys Up Up Enter
tl_waitgone 'DBF Files:'
for at in '10 20' '20 20'; do
  goto $at
  tl_keys F3
  tl_wait ' M-> '
  [ "$at" = '10 20' ] && tl_keys Down
  tl_keys Enter
  tl_waitgone ' M-> '
done

# the controls, each in its options form
optionsat 10 1
tl_keys Down Tab Tab
tl_keys -l '&Married'
done_form
tl_waitline 2 '^ Married: \[ \] Married'
optionsat 10 3
tl_keys Down Down Tab
tl_keys -l 'S=&Small;M=M&edium;L=&Large'
tl_keys Tab
tl_keys -l 'Size'
done_form
tl_waitline 4 '^          ┌─Size───────┐'
tl_waitline 5 '^          │ \( \) Small  │'
tl_waitline 8 '^          └────────────┘'
optionsat 47 1
tl_keys Tab Tab Tab Tab
tl_keys -l STATES
tl_keys Tab
tl_keys -l CODE
tl_keys Tab
tl_keys -l NAME
done_form
tl_waitline 2 "State: $(rep ▒ 2) $(rep ░ 20)"
goto 47 1
tl_waitline 25 'MEMBER->STATE Lookup'
optionsat 48 3
tl_keys Down Down Down Down Tab
tl_keys -l 'R=Red;G=Green;B=Blue'
done_form
tl_waitline 4 'Colour: Red   ▼'
optionsat 10 20
tl_keys Down Down Down Down Down Tab Tab
tl_keys -l ' &Save '
tl_keys Tab Down
tl_wait 'Button : Save the form'
done_form
optionsat 20 20
tl_keys Down Down Down Down Down Tab Tab
tl_keys -l ' &Cancel '
tl_keys Tab Down Down
tl_wait 'Button : Leave the form'
done_form
tl_waitline 21 '^          < Save >  < Cancel >'
goto 10 20
tl_waitline 25 'M->SAVE Button'

# the GET order: down the first column before the second
tl_keys M-a
tl_wait 'GET Order'
tl_keys g
tl_wait '[ORDER]'
showsat 2 11 1 || tl_fail "MARRIED is not first: $(tl_line 2)"
showsat 2 48 2 || tl_fail "STATE is not second: $(tl_line 2)"
goto 10 3
tl_wait '[ORDER] 3 of 6'
tl_keys 2 Enter
tl_wait '[ORDER] 2 of 6'
tl_until 'STATE is not third' showsat 2 48 3
tl_keys Escape
tl_waitgone '[ORDER]'
design=$(tl_screen | head -24)

# Page/Scr, Set Gen Opt: the dialect, Harbour
tl_keys M-a
tl_wait 'Set Gen Opt'
tl_keys o
tl_wait 'Dialect of FMT file: dBASE'
tl_keys Tab Tab Tab Tab Down
tl_wait 'Dialect of FMT file: Harbour'
tl_keys C-End
tl_waitgone 'Enter Gen Options'
# F9: the form under Harbour
tl_keys F9
tl_wait '[ ] Married'
tl_wait 'TX Texas'
tl_wait '(*) Medium'
# Space ticks the box; Tab goes down the first column, to the radio
# buttons, where Down chooses the next
tl_keys Space
tl_wait '[√] Married'
tl_keys Tab Down
tl_wait '(*) Large'
# the second column: a code not in the table opens its pick list, whose
# browse keys choose and Enter takes
tl_keys Tab
tl_keys -l ZZ
tl_wait 'CODE'
tl_wait 'New York'
tl_keys Down Enter
tl_wait 'NY New York'
tl_waitgone 'CODE'
# Space opens the drop-down list, Down and Enter take a value
tl_keys Space
tl_waitline 8 'Blue'
tl_keys Down Enter
tl_waitline 4 'Colour: Blue'
# Enter went on to Save, which ends the form as Ctrl-W does
tl_keys Enter
tl_wait 'The form was accepted. Values read:'
for v in 'MEMBER->MARRIED +\.T\.' 'MEMBER->SIZE +"L"' 'MEMBER->STATE +"NY"' 'MEMBER->COLOR +"B"'; do
  tl_screen | grep -Eq "$v" || tl_fail "not read: $v"
done
tl_keys Space
tl_waitgone 'Values read:'
tl_waitline 2 '^ Married: \[ \] Married'

# Cancel leaves it as Esc does
tl_keys F9
tl_wait 'TX Texas'
tl_keys Tab
tl_wait '╔═Size'
tl_keys Tab Tab Tab Tab Enter
tl_wait 'The form was left with Esc.'
tl_keys Space
tl_waitgone 'Values read:'

# the file written imports back to the same design
tl_keys C-f
tl_until 'NONAME.FMT is not written' test -s "$work/NONAME.FMT"
cp "$work/NONAME.FMT" "$work/first.fmt"
grep -q 'RADIOGROUP' "$work/first.fmt" || tl_fail "no radio group in $(cat "$work/first.fmt")"
tl_keys M-f
tl_wait 'Import FMT'
tl_keys i
tl_wait 'FMT File to import:'
tl_keys -l NONAME
tl_keys Enter
tl_wait 'Screen exists. Overwrite?'
tl_keys Enter
tl_wait 'Done...'
tl_keys Enter
tl_waitgone 'Read FMT File Status'
[ "$(tl_screen | head -24)" = "$design" ] || {
  diff <(printf '%s\n' "$design") <(tl_screen | head -24) || true
  tl_fail "the imported design differs"
}
rm "$work/NONAME.FMT"
tl_keys C-f
tl_until 'NONAME.FMT is not written again' test -s "$work/NONAME.FMT"
cmp "$work/NONAME.FMT" "$work/first.fmt" || tl_fail "written again, the file differs"
tl_keys M-x
