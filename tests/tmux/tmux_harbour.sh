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
tl_keys F10 Right Right Right Right Enter
tl_wait 'Set Gen Opt'
tl_keys o
tl_wait 'Enter Gen Options'
tl_wait 'Dialect of FMT file: dBASE'
tl_keys Tab Tab Tab Tab Down
tl_wait 'Dialect of FMT file: Harbour'
tl_keys C-End
tl_waitgone 'Enter Gen Options'

tl_keys C-f
tl_wait 'NONAME.FMT: 1 page, 1 field, 0 boxes'
[ "$(head -2 "$work/NONAME.FMT")" = "$(printf 'SET SCOREBOARD OFF\nCLS')" ] ||
  tl_fail "NONAME.FMT is not in the Harbour form: $(cat "$work/NONAME.FMT")"
grep -q '^@ 02, 08 GET CUSTOMER->CUST_NAME MESSAGE "Who is it?" $' "$work/NONAME.FMT" ||
  tl_fail "the field statement: $(cat "$work/NONAME.FMT")"
grep -q "^@ 10, 30 SAY 'He said \"fine\"'\$" "$work/NONAME.FMT" ||
  tl_fail "the quoted text: $(cat "$work/NONAME.FMT")"
# the design area with the record's value in the field's cells
want=$(tl_screen | head -24 | sed "3s/$(rep ▒ 30)/Smith$(sp 25)/; s/ *\$//")

hb="${TELARION_HARBOUR:-${TELARION_SOURCE:-$(dirname "$0")/../..}/../shared/harbour}"
if [ ! -x "$hb/bin/hbmk2" ]; then
  echo "no Harbour at $hb: the compiled program is not tried here"
  exit 0
fi
cat > "$work/custedit.prg" <<'PRG'
PROCEDURE Main()
   LOCAL GetList := {}
   USE CUSTOMER.DBF
   #include "NONAME.FMT"
   CLOSE DATABASES
   RETURN
PRG
(cd "$work" && "$hb/bin/hbmk2" -q -w3 -es2 custedit.prg -gttrm) > "$work/hbmk2.log" 2>&1 ||
  tl_fail "Harbour did not compile it: $(cat "$work/hbmk2.log")"
if grep -qi 'warning\|error' "$work/hbmk2.log"; then tl_fail "$(cat "$work/hbmk2.log")"; fi

tl_tmux new-session -d -s hb -x 80 -y 25 \
  "cd '$work' && LANG=C.UTF-8 TERM=xterm ./custedit; echo \"ended \$?\"; sleep 600"
hbscreen() { tl_tmux capture-pane -p -t hb | sed 's/ *$//'; }
end=$((SECONDS + TL_TIMEOUT))
until [ "$(hbscreen | head -24)" = "$want" ]; do
  if [ $SECONDS -ge $end ]; then
    diff <(printf '%s\n' "$want") <(hbscreen | head -24) || true
    tl_fail "the Harbour program does not show the design"
  fi
  sleep 0.1
done
until hbscreen | sed -n 25p | grep -q 'Who is it?'; do
  [ $SECONDS -lt $end ] || tl_fail "no message on row 24: $(hbscreen | sed -n 25p)"
  sleep 0.1
done
tl_tmux send-keys -t hb Escape
until hbscreen | grep -q '^ended 0$'; do
  [ $SECONDS -lt $end ] || tl_fail "the Harbour program did not end: $(hbscreen)"
  sleep 0.1
done
echo "tmux_harbour: passed"
