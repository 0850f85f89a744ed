#!/usr/bin/env bash
# tmux_size.sh: a screen of 50 x 132 (TELAR.CFG size=50x132) designed in a
# 132 x 50 terminal: text at row 45 column 120, a double box to the far
# corner (from row 12) drawn with a band that scrolls the view, a field near the right
# edge (its room up to the edge); written, read back through the pick
# file, generated in the Harbour dialect, compiled and run at 132 x 50,
# its size exactly, since it shows no messages on a row below it, where
# every cell of its rows 0 to 49 is the design's.  Then the same
# project in an 80 x 25 terminal: the view scrolls to the cursor, PgDn
# moves by the rows shown, a pointer's move and a click reach the cells
# under the pointer, and what is typed there lands at its place; the
# terminal resized to 132 x 50 and back shows the design as it should.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"

# status line of a 132 x 50 terminal: the bottom row
stline() { tl_line "$TL_ROWS"; }
posis() { [[ "$(stline)" == *"$1"* ]]; }
waitpos() { tl_until "the status line is '\$(stline)', expected position $1" posis "$1"; }
# the design area's rows as the terminal shows them, trailing blanks off
area() { tl_screen | head -$(($TL_ROWS - 1)) | sed 's/ *$//'; }

start() {
  tl_cleanup
  tl_start "$work"
  tl_waitline 5 'Telarion V2\.00'
  tl_keys Enter
}

work=$(mktemp -d /tmp/telarion-e2e-XXXXXX)
cp "$data/CUSTOMER.DBF" "$work/"
printf '3f\n250\nsize=50x132\n' > "$work/TELAR.CFG"

export TL_COLS=132 TL_ROWS=50
start
waitpos "$(pos NONAME NONAME 0 0 0)"
# the whole screen fits across; its rows 0..48 above the status line
readdbf CUSTOMER 6

# text at row 45, column 120
tl_keys Home
for ((i = 0; i < 45; i++)); do tl_keys Down; done
tl_keys End
for ((i = 0; i < 11; i++)); do tl_keys Left; done
waitpos "$(pos NONAME NONAME 0 45 120)"
tl_keys -l 'Far text'
waitat 46 121 'Far text'

# a field near the right edge: its room is up to column 131
tl_keys PPage Home
for ((i = 0; i < 10; i++)); do tl_keys Down; done
tl_keys End
for ((i = 0; i < 6; i++)); do tl_keys Left; done
waitpos "$(pos NONAME NONAME 0 10 125)"
tl_keys F3
tl_wait 'CUSTOMER->'
tl_keys Enter
waitat 11 126 "$(rep ▒ 7)"

# a double box from row 12, column 2 to the far corner: the band passes
# the bottom of the view, which scrolls
tl_keys PPage Home
for ((i = 0; i < 12; i++)); do tl_keys Down; done
tl_keys Right Right S-F4
tl_wait '[BOX] Move cursor; Enter to end; Esc aborts.'
tl_keys End
for ((i = 0; i < 37; i++)); do tl_keys Down; done
waitpos "$(pos NONAME NONAME 0 49 131)"
tl_keys Enter
# the view now shows rows 1..49: the bottom of the frame on line 49
waitat 49 3 "╚$(rep ═ 128)╝"
bottom=$(area | sed -n 49p)
tl_keys PPage Home
waitpos "$(pos NONAME NONAME 0 0 0)"
waitat 13 3 "╔$(rep ═ 128)╗"
top=$(area)

# written, and read back at the next start through the pick file
tl_keys F2
tl_wait 'Save the project as (w/o ext):'
tl_keys -l BIG
tl_keys Enter
waitpos "$(pos BIG NONAME 0 0 0)"
[ -f "$work/BIG.TLF" ] || tl_fail "BIG.TLF was not written"
tl_keys M-x
tl_waitexit >/dev/null
start
waitpos "$(pos BIG NONAME 0 0 0)"
waitat 13 3 "╔$(rep ═ 128)╗"
[ "$(area)" = "$top" ] || tl_fail "the design read back differs: $(diff <(printf '%s\n' "$top") <(area))"

# generated in the Harbour dialect
harbourdialect
tl_keys C-f
tl_wait 'NONAME.FMT: 1 page, 1 field, 1 box'
# no GET shows a message: the form needs its 50 rows, no row below them
grep -qF 'IF ( MaxRow() >= 49 .AND. MaxCol() >= 131 ) .OR. ( SetMode( 50, 132 ) .AND. MaxRow() >= 49 .AND. MaxCol() >= 131 )' "$work/NONAME.FMT" ||
  tl_fail "no SetMode: $(cat "$work/NONAME.FMT")"
grep -q '^READ$' "$work/NONAME.FMT" || tl_fail "message row: $(cat "$work/NONAME.FMT")"
tl_keys F2
tl_keys M-x
tl_waitexit >/dev/null

# ---- the compiled form at 132 x 50: its rows 0..49 are the design -------------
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
want=$(printf '%s\n%s\n' "$top" "$bottom" | sed "11s/$(rep ▒ 7)/Smith  /; s/ *\$//")
tl_tmux new-session -d -s hb -x 132 -y 50 \
  "cd '$work' && LANG=C.UTF-8 TERM=xterm ./custedit; echo \"ended \$?\"; sleep 600"
end=$((SECONDS + TL_TIMEOUT))
until [ "$(hbscreen | head -50)" = "$want" ]; do
  if [ $SECONDS -ge $end ]; then
    diff <(printf '%s\n' "$want") <(hbscreen | head -50) || true
    tl_fail "the Harbour program does not show the 50 x 132 screen as designed"
  fi
  sleep 0.1
done
# Esc ends the read, and the program ends with status 0 (its shell's echo
# lands over the frame's last line)
tl_tmux send-keys -t hb Escape
tl_until "the Harbour program did not end: \$(hbscreen)" eval 'hbscreen | grep -q "^ended 0"'
tl_tmux kill-session -t hb

# ---- the same project in an 80 x 25 terminal ----------------------------------
export TL_COLS=80 TL_ROWS=25
start
waitpos "$(pos BIG NONAME 0 0 0)"
waitat 13 3 "╔$(rep ═ 77)"
# PgDn by the 24 rows shown, twice: row 48; up to row 45, to column 120
tl_keys PPage Home NPage
waitpos "$(pos BIG NONAME 0 24 0)"
tl_keys NPage Up Up Up End
for ((i = 0; i < 11; i++)); do tl_keys Left; done
waitpos "$(pos BIG NONAME 0 45 120)"
# the text is where the cursor is
cx=$(tl_flag cursor_x) cy=$(tl_flag cursor_y)
waitat $((cy + 1)) $((cx + 1)) 'Far text'
# the pointer moved onto the last letter puts the cursor on that cell
tl_raw $(tl_sgr 35 $((cx + 8)) $((cy + 1)) M)
waitpos "$(pos BIG NONAME 0 45 127)"
# typed there, it lands at row 45, column 127
tl_keys -l 'X'
waitat $((cy + 1)) $((cx + 1)) 'Far texX'
# a click on the field near the right edge (row 10, column 125) takes it
tl_keys PPage
waitpos "$(pos BIG NONAME 0 21 128)"
tl_keys Up Up Up Up Up Up Up Up Up Up Up
waitpos "$(pos BIG NONAME 0 10 128)"
tl_keys Home
waitpos "$(pos BIG NONAME 0 10 0)"
# the field's cells scrolled out of view; back by End, then a click on its
# first cell
tl_keys End
waitpos "$(pos BIG NONAME 0 10 131)"
cx=$(tl_flag cursor_x) cy=$(tl_flag cursor_y)
tl_click 0 $((cx + 1 - 6)) $((cy + 1))
tl_wait '[MOVE] Move cursor. Enter to end; Esc Aborts.'
waitpos "$(pos BIG NONAME 0 10 125)"
tl_keys Escape
tl_waitgone '[MOVE]'
tl_keys C-f
tl_wait 'NONAME.FMT: 1 page, 1 field, 1 box'
grep -q '^@ 45, 120 SAY "Far texX"$' "$work/NONAME.FMT" || tl_fail "the typed X: $(cat "$work/NONAME.FMT")"

# ---- the terminal resized: the area follows, the status line stays at the
# bottom; down to 80 x 25 again ---------------------------------------------
tl_tmux resize-window -t "$TL_SESSION" -x 132 -y 50
TL_ROWS=50
waitpos "$(pos BIG NONAME 0 10 125)"
waitat 12 3 "╔$(rep ═ 128)╗"
waitat 45 121 'Far texX'
tl_tmux resize-window -t "$TL_SESSION" -x 80 -y 25
TL_ROWS=25
waitpos "$(pos BIG NONAME 0 10 125)"
cx=$(tl_flag cursor_x) cy=$(tl_flag cursor_y)
waitat $((cy + 1)) $((cx + 1)) "$(rep ▒ 7)"
echo "tmux_size: passed"
