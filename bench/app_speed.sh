#!/usr/bin/env bash
# app_speed.sh: whole-process timing of the application Gen App writes,
# on a table of 100,000 records with an index key.
#   bash bench/app_speed.sh [build/telarion]        (TELARION_HARBOUR set)
# The project is made in the designer (Quick Gen of the table, the key in
# Set Gen Opt, Gen App), the program compiled with hbmk2 -w3 -es2, and
# then, in a tmux terminal of 80 x 25:
#  - the first opening, which makes the index;
#  - open: from the start of the program to its first page on the screen,
#    the index there already (made by a first run); the median of RUNS
#    runs, beside the same time for a Harbour program that only fills the
#    screen (what tmux, the shell and the start of a process cost);
#  - paging: PGDN PgDn keys sent at once, then Ctrl-PgDn and PGDN PgUp,
#    from the first key to the screen that the last one gives: keys a
#    second, and the time per key.
set -euo pipefail
TL_PROG=${1:-build/telarion}
RUNS=${RUNS:-9}
PGDN=${PGDN:-500}
source "$(dirname "$0")/../tests/tmux/e2e.sh" "$TL_PROG"
hb=${TELARION_HARBOUR:?TELARION_HARBOUR names the Harbour folder}
work=$(mktemp -d /tmp/telarion-speed-XXXXXX)
trap 'tl_cleanup; rm -rf "$work"' EXIT
ms() {
  local d=$(($2 - $1)) s=
  [ $d -ge 0 ] || { s=-; d=$((-d)); }
  echo "$s$((d / 1000000)).$((d / 100000 % 10))"
}

cat >"$work/mk.prg" <<'PRG'
PROCEDURE Main()
   LOCAL i
   dbCreate( "items", { { "ID", "N", 7, 0 }, { "LABEL", "C", 20, 0 } }, "DBFNTX" )
   USE items NEW
   FOR i := 1 TO 100000
      dbAppend()
      FieldPut( 1, i )
      FieldPut( 2, "Item " + StrZero( 100001 - i, 6 ) )
   NEXT
   RETURN
PRG
cat >"$work/fill.prg" <<'PRG'
PROCEDURE Main()
   LOCAL i
   CLS
   FOR i := 0 TO MaxRow()
      hb_DispOutAt( i, 0, PadR( "row " + hb_ntos( i ), MaxCol() + 1 ) )
   NEXT
   Inkey( 0 )
   RETURN
PRG
(cd "$work" && "$hb/bin/hbmk2" -q mk.prg -gtcgi >/dev/null && ./mk &&
  "$hb/bin/hbmk2" -q fill.prg -gttrm >/dev/null)

tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
readtable items
quickgen ITEMS Items
indexkey LABEL
dropfirst
tl_waitline 25 ':ITEMS '
writeas SPEED
tl_keys S-F9
tl_waitline 25 'SPEED.PRG and 1 FMT file written\.'
tl_keys M-x
tl_waitexit >/dev/null
tl_cleanup
(cd "$work" && "$hb/bin/hbmk2" -q SPEED.PRG -w3 -es2 -gttrm >/dev/null)

# the time from the start of $1 until line $2 matches $3, in ns
timed() {
  local t0 t1
  tl_tmux kill-server >/dev/null 2>&1 || true
  t0=$(date +%s%N)
  tl_tmux -f /dev/null new-session -d -s "$TL_SESSION" -x 80 -y 25 \
    "cd '$work' && LANG=C.UTF-8 TERM=xterm $1; sleep 600"
  until tl_line "$2" | grep -qE -- "$3"; do :; done
  t1=$(date +%s%N)
  echo $((t1 - t0))
}
median() { sort -n | sed -n "$(( (RUNS + 1) / 2 ))p"; }

# a first run makes the index
made=$(timed ./SPEED 24 'Item 000021')
[ -f "$work/ITEMS.ntx" ] || { echo "no index made: $(ls "$work")"; exit 1; }
echo "first opening, the index of 100,000 keys made: $(ms 0 "$made") ms"
base=$(for ((i = 0; i < RUNS; i++)); do timed ./fill 25 'row 24'; done | median)
open=$(for ((i = 0; i < RUNS; i++)); do timed ./SPEED 24 'Item 000021'; done | median)
echo "open, first page of 100,000 records by its index: $(ms 0 "$open") ms (median of $RUNS)"
echo "  a program that only fills the screen:            $(ms 0 "$base") ms"
echo "  the difference:                                   $(ms "$base" "$open") ms"

# paging: the screen is up; the keys go fifty at once (what the program's
# type-ahead holds), the next fifty when the screen of the last has come
page() {
  local key=$1 line=$2 step=$3 at=$4 keys=() i n
  for ((i = 0; i < 50; i++)); do keys+=("$key"); done
  for ((n = 0; n < PGDN; n += 50)); do
    tl_keys "${keys[@]}"
    at=$((at + step * 50))
    until tl_line "$line" | grep -qE -- "Item $(printf '%06d' "$at")"; do :; done
  done
}
PGDN=$(( (PGDN + 49) / 50 * 50 ))
t0=$(date +%s%N)
page PgDn 4 21 1
t1=$(date +%s%N)
echo "paging: $PGDN PgDn in $(ms "$t0" "$t1") ms: $(( PGDN * 1000000000 / (t1 - t0) )) keys a second"
t0=$(date +%s%N)
tl_keys C-PgDn
until tl_line 24 | grep -qE -- 'Item 100000'; do :; done
t1=$(date +%s%N)
echo "Ctrl-PgDn to the last record: $(ms "$t0" "$t1") ms"
t0=$(date +%s%N)
page PgUp 24 -21 100000
t1=$(date +%s%N)
echo "paging back: $PGDN PgUp in $(ms "$t0" "$t1") ms: $(( PGDN * 1000000000 / (t1 - t0) )) keys a second"
