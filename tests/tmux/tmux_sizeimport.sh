#!/usr/bin/env bash
# tmux_sizeimport.sh: a format file that uses row 24 (a frame to row 24
# and a help line on it) imported in an 80 x 25 terminal gives a screen
# of 25 rows: PgDn reaches row 24 and shows it.  Generated in the Harbour
# dialect it shows no messages, so it needs no row below its 25: compiled
# and run in an 80 x 25 terminal it shows every cell of them as the
# original file shows them in the same program.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"

boot
cat > "$work/ROW24.FMT" <<'FMT'
@ 0, 0 TO 24, 79 DOUBLE
@ 2, 4 SAY "Customer"
@ 12, 30 SAY "in the middle"
@ 24, 2 SAY " F1 Help  Esc Quit "
FMT
cp "$work/ROW24.FMT" "$work/ORIG.FMT"
tl_keys M-f
tl_wait 'Import FMT'
tl_keys i
tl_wait 'FMT File to import:'
tl_keys -l ROW24
tl_keys Enter
tl_wait 'Read FMT File Status'
tl_wait 'Done'
tl_keys Enter
tl_waitgone 'Read FMT File Status'
[ -f "$work/ROW24.ERR" ] && tl_fail "the import reported: $(cat "$work/ROW24.ERR")"
waitat 1 1 "╔$(rep ═ 78)╗"
waitat 3 5 'Customer'
# PgDn moves by the 24 rows shown: row 24 is there, with the help line
tl_keys NPage
tl_waitline 25 "ROW24   :00:24:00 .*BOX. 0,0 TO 24,79"
waitat 24 3 ' F1 Help  Esc Quit '
waitat 24 1 '╚═'

# Page/Scr (Alt-A: the menu used last was File), Set Gen Opt, Harbour
tl_keys M-a
tl_wait 'Set Gen Opt'
tl_keys o
tl_wait 'Dialect of FMT file: dBASE'
tl_wait 'Screen rows: 25'
tl_keys Tab Tab Tab Tab Down
tl_wait 'Dialect of FMT file: Harbour'
tl_keys C-End
tl_waitgone 'Enter Gen Options'
tl_keys C-f
tl_wait 'ROW24.FMT: 1 page, 0 fields, 1 box'
# no GET shows a message: the form needs its 25 rows and no row below them
grep -qxF 'IF ( MaxRow() >= 24 .AND. MaxCol() >= 79 ) .OR. ( SetMode( 25, 80 ) .AND. MaxRow() >= 24 .AND. MaxCol() >= 79 )' "$work/ROW24.FMT" ||
  tl_fail "no SetMode: $(cat "$work/ROW24.FMT")"

# the original and the generated file, each in the same program, at 80 x 25
harbourfind
for f in ORIG ROW24; do
  printf '%s\n' 'MEMVAR GetList' 'PROCEDURE Main()' '   CLS' "   #include \"$f.FMT\"" \
    '   Inkey( 0 )' '   RETURN' > "$work/$f.prg"
  harbourcompile "$hb/bin/hbmk2" -q -w3 -es2 "$f.prg" -gttrm
done
shown() {
  tl_tmux new-session -d -s "hb$1" -x 80 -y 25 \
    "cd '$work' && LANG=C.UTF-8 TERM=xterm ./$1; echo ended; sleep 600"
  tl_until "the $1 program does not show '$2'" eval "tl_tmux capture-pane -p -t hb$1 | grep -q '$2'"
  tl_tmux capture-pane -p -t "hb$1" | head -25 | sed 's/ *$//'
}
orig=$(shown ORIG 'Esc Quit')
gen=$(shown ROW24 'Esc Quit')
[ "$orig" = "$gen" ] || tl_fail "the generated screen differs: $(diff <(printf '%s\n' "$orig") <(printf '%s\n' "$gen"))"
printf '%s\n' "$orig" | sed -n 25p | grep -q '^╚═ F1 Help  Esc Quit ═*╝$' ||
  tl_fail "row 24 of the program: $(printf '%s\n' "$orig" | sed -n 25p)"
echo "tmux_sizeimport: passed"
