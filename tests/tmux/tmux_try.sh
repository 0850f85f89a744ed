#!/usr/bin/env bash
# tmux_try.sh: Try Screen (F9) on the example of examples/.  Without a
# Harbour compiler F9 says so and how to get one.  With one (the
# program is given TELARION_HARBOUR, as found by harbourfind) the form
# appears with the table's first record, a name typed on it shows in the
# list of values read after Esc, a key brings the designer back as it
# was, the example's tables are byte for byte as before and the
# temporary folder is gone.  Then a VALID broken in the options form
# gives the window of compile errors, naming the field.  Last, a table
# made by Harbour with an .FPT memo shows its memo through DBFCDX, and
# an empty table gets one blank record that takes a value.  Without a
# Harbour only the first part runs and the test says skipped.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"
root="$(cd "$(dirname "$0")/../.." && pwd)"

trydir=$(mktemp -d /tmp/telarion-trytmp-XXXXXX)
trap 'tl_cleanup; [ -n "$work" ] && rm -rf "$work"; rm -rf "$trydir"' EXIT

# the example in a fresh folder, opened through its pick file
bootexample() {
  tl_cleanup
  [ -n "$work" ] && rm -rf "$work"
  work=$(mktemp -d /tmp/telarion-e2e-XXXXXX)
  local f
  for f in "$root"/examples/*; do
    case "$f" in *.py) ;; *) cp "$f" "$work/" ;; esac
  done
  tl_start "$work"
  tl_waitline 5 'Telarion V2\.00'
  tl_keys Enter
  tl_waitline 3 'Customer Entry'
  tl_waitline 25 '^ CUSTEDIT:CUSTEDIT:00:04:21 '
}

# ---- no Harbour: a PATH without hbmk2, and no TELARION_HARBOUR ---------
keep_path=$PATH
keep_hb=${TELARION_HARBOUR-}
mkdir "$trydir/bin"
ln -s "$(command -v tmux)" "$trydir/bin/tmux"
nohb="$trydir/bin"
IFS=: read -ra dirs <<<"$PATH"
for d in "${dirs[@]}"; do
  [ -n "$d" ] && [ ! -x "$d/hbmk2" ] && nohb+=":$d"
done
export PATH=$nohb TELARION_HARBOUR=
bootexample
tl_keys F9
tl_wait 'No Harbour compiler (hbmk2) was found.'
tl_wait 'TELARION_HARBOUR to the Harbour folder (with'
tl_keys Enter
tl_waitgone 'No Harbour compiler'
export PATH=$keep_path TELARION_HARBOUR=$keep_hb

# ---- with Harbour --------------------------------------------------------
harbourfind
export TELARION_HARBOUR=$hb TMPDIR=$trydir/tmp
mkdir "$TMPDIR"
bootexample
before=$(tl_screen | head -24)
status=$(tl_screen | sed -n 25p)

tl_keys F9
# the form, with the first record's values
tl_wait 'Customer number'
tl_wait '1001'
tl_wait 'Ada Lovelace'
[ -n "$(ls -A "$TMPDIR")" ] || tl_fail "the form does not run in a folder of TMPDIR"
tl_keys Enter
tl_wait 'Name of the customer'
tl_keys -l 'Grace Hopper'
tl_keys Enter
tl_wait 'City of the customer'
# Esc leaves the form (a form that goes on to its next page takes a
# second one there)
tl_keys Escape
end=$((SECONDS + TL_TIMEOUT))
until tl_screen | grep -q 'Values read:'; do
  if tl_screen | grep -q 'Notes for:'; then
    tl_keys Escape
    tl_waitgone 'Notes for:'
  fi
  [ $SECONDS -lt $end ] || tl_fail "the list of values did not come"
  sleep 0.1
done
tl_wait 'The form was left with Esc. Values read:'
tl_wait 'CUSTOMER->NAME     "Grace Hopper"'
tl_wait 'CUSTOMER->CUST_NO  1001'
tl_wait 'Press any key to return to Telarion.'
tl_keys Space
tl_waitline 3 'Customer Entry'
tl_waitline 25 'Tried with .*hbmk2'
# the message keeps to its section: the key hints stay, and the next
# move shows the status line whole again
line=$(tl_screen | sed -n 25p)
case "$line" in
  *'Tried with '*HELP-F1*MENU-F10*) ;;
  *) tl_fail "the message ran over the key hints: '$line'" ;;
esac
tl_keys Down
tl_waitline 25 '00:05:21'
tl_keys Up
tl_waitline 25 '00:04:21   CUSTOMER->CUST_NO'
[ "$(tl_screen | sed -n 25p)" = "$status" ] ||
  tl_fail "the status line is not whole again: '$(tl_screen | sed -n 25p)' for '$status'"
[ "$(tl_screen | head -24)" = "$before" ] ||
  tl_fail "the designer did not come back as it was: $(diff <(echo "$before") <(tl_screen | head -24))"
[ -z "$(ls -A "$TMPDIR")" ] || tl_fail "a temporary folder was left: $(ls -A "$TMPDIR")"
for f in CUSTOMER.DBF CUSTOMER.DBT; do
  cmp -s "$root/examples/$f" "$work/$f" || tl_fail "$f was changed"
done
[ ! -e "$work/CUSTEDIT.FMT" ] || tl_fail "F9 wrote into the project's folder"

# a VALID with a parenthesis too many on the first field
tl_keys Enter
tl_wait 'Enter Options for Field: [N5]CUSTOMER->CUST_NO'
tl_keys Tab Tab Tab Tab Tab Tab Tab End
tl_keys -l ' )'
tl_keys C-End
tl_waitgone 'Enter Options for Field'
tl_keys F9
tl_wait 'Harbour: CUSTEDIT'
tl_wait 'Compiled at -w3 -es2 with'
tl_waitline 5 'CUSTEDIT\.FMT line [0-9]+: Error E0030'
tl_wait 'CUST_NO > 0 )'
tl_wait 'from the field CUSTOMER->CUST_NO at page 00, row 04, column 21'
tl_keys Escape
tl_waitgone 'Harbour: CUSTEDIT'
tl_waitline 3 'Customer Entry'
[ -z "$(ls -A "$TMPDIR")" ] || tl_fail "a temporary folder was left: $(ls -A "$TMPDIR")"

# ---- a Harbour table with an .FPT memo, and an empty table --------------
boot HBCDX.dbf HBCDX.fpt
# EMPTY: the example's table without its records
head -c "$(od -An -tu2 -j8 -N2 "$root/examples/CUSTOMER.DBF" | tr -d ' ')" \
  "$root/examples/CUSTOMER.DBF" >"$work/EMPTY.DBF"
printf '\0\0\0\0' | dd of="$work/EMPTY.DBF" bs=1 seek=4 conv=notrunc status=none
printf '\032' >>"$work/EMPTY.DBF"
cp "$root/examples/CUSTOMER.DBT" "$work/EMPTY.DBT"
sums=$(cd "$work" && md5sum HBCDX.dbf HBCDX.fpt EMPTY.DBF EMPTY.DBT)
readtable HBCDX
goto 10 2
tl_keys F3
tl_wait 'ACTIVE'
tl_keys Down Down Down Down Down Enter
tl_waitline 25 'HBCDX->MEMO'
readtable EMPTY
goto 10 4
tl_keys F3
tl_wait 'CUST_NO'
tl_keys Enter
tl_waitline 25 'EMPTY->CUST_NO'
tl_keys F9
# the memo of the first record, read through DBFCDX from the .FPT
tl_wait 'Analytical'
tl_keys Enter
tl_keys -l '42'
tl_keys Enter
tl_wait 'The form was accepted. Values read:'
tl_wait 'HBCDX->MEMO     "Analytical engine"'
tl_wait 'EMPTY->CUST_NO  42'
tl_keys Space
tl_waitline 25 'Tried with .*hbmk2'
[ "$(cd "$work" && md5sum HBCDX.dbf HBCDX.fpt EMPTY.DBF EMPTY.DBT)" = "$sums" ] ||
  tl_fail "a table was changed"
[ -z "$(ls -A "$TMPDIR")" ] || tl_fail "a temporary folder was left: $(ls -A "$TMPDIR")"
echo "tmux_try: passed"
