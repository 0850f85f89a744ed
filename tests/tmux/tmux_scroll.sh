#!/usr/bin/env bash
# tmux_scroll.sh: a screen of 100 x 250 of two pages, every cell of them
# telling its page, row and column, in a terminal of 200 x 60: after each
# move of the view (one row down and up, rows and columns by a quarter of
# the view and more, to the far right and back) and each page change, the
# terminal shows exactly the cells of the view, however the program had
# the terminal move its lines and characters.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"

export TL_COLS=200 TL_ROWS=60
shown=59 # rows of the design area
# the cells of row R of page P: blocks of ten, "r07c120..." on the first
# page, "R07C120:::" on the second
declare -a page1 page2
for ((r = 0; r < 100; r++)); do
  a= b=
  for ((c = 0; c < 250; c += 10)); do
    a+=$(printf 'r%02dc%03d...' "$r" "$c")
    b+=$(printf 'R%02dC%03d:::' "$r" "$c")
  done
  page1[r]=$a
  page2[r]=$b
done

# the format file: each row in five SAYs of 50 cells, READ between the pages
work=$(mktemp -d /tmp/telarion-e2e-XXXXXX)
{
  for p in 1 2; do
    for ((r = 0; r < 100; r++)); do
      [ $p = 1 ] && line=${page1[r]} || line=${page2[r]}
      for ((c = 0; c < 250; c += 50)); do printf '@ %d, %d SAY "%s"\n' "$r" "$c" "${line:c:50}"; done
    done
    [ $p = 1 ] && echo READ
  done
} > "$work/BIG.FMT"

# the design area shows page P from row VY and column VX on
viewof() {
  local p=$1 vx=$2 vy=$3 i
  for ((i = 0; i < shown; i++)); do
    [ "$p" = 1 ] && printf '%s\n' "${page1[vy + i]:vx:200}" || printf '%s\n' "${page2[vy + i]:vx:200}"
  done
}
viewis() { [ "$(tl_screen | head -$shown)" = "$(viewof "$@")" ]; }
firstdiff() {
  diff <(tl_screen | head -$shown) <(viewof "$@") | head -4 || true
}
# waits for the view of page P at (VX, VY) with the cursor at (X, Y)
waitview() {
  tl_until "the view is not page $1 at $2,$3: \$(firstdiff $1 $2 $3)" viewis "$1" "$2" "$3"
  tl_waitline $TL_ROWS "BIG     :$(printf '%02d:%02d:%02d' $(($1 - 1)) "$5" "$4")"
}

tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_waitline $TL_ROWS 'NONAME'
tl_keys M-f
tl_wait 'Import FMT'
tl_keys i
tl_wait 'FMT File to import:'
tl_keys -l BIG
tl_keys Enter
tl_wait 'Read FMT File Status'
tl_wait 'Done'
tl_keys Enter
tl_waitgone 'Read FMT File Status'
[ -f "$work/BIG.ERR" ] && tl_fail "the import reported: $(cat "$work/BIG.ERR")"
# back to the first page, top left
tl_keys C-PPage
waitview 1 0 0 0 0

# a step past the last row moves the view by a quarter of it (14 rows)
for ((i = 0; i < 58; i++)); do tl_keys Down; done
waitview 1 0 0 0 58
tl_keys Down
waitview 1 0 15 0 59
# PgDn from row 25 of the view: the cursor 59 rows on, the view 40 rows on
for ((i = 0; i < 34; i++)); do tl_keys Up; done
waitview 1 0 15 0 25
tl_keys NPage
waitview 1 0 40 0 84
# one row down: the view meets the screen's last row
for ((i = 0; i < 14; i++)); do tl_keys Down; done
waitview 1 0 40 0 98
tl_keys Down
waitview 1 0 41 0 99
# PgUp from row 74 of the view to row 15: the view at row 1; one row up
for ((i = 0; i < 25; i++)); do tl_keys Up; done
waitview 1 0 41 0 74
tl_keys PPage
waitview 1 0 1 0 15
for ((i = 0; i < 14; i++)); do tl_keys Up; done
waitview 1 0 1 0 1
tl_keys Up
waitview 1 0 0 0 0

# columns: past the right edge (the view 50 on, as far as it goes), the
# screen's last column, its first
tl_keys Down Down Down
for ((i = 0; i < 199; i++)); do tl_keys Right; done
waitview 1 0 0 199 3
tl_keys Right
waitview 1 50 0 200 3
tl_keys Home
waitview 1 0 0 0 3
tl_keys End
waitview 1 50 0 249 3

# the other page and back, where the view is
tl_keys C-NPage
waitview 2 50 0 249 3
tl_keys NPage
waitview 2 50 18 249 62
tl_keys C-PPage
waitview 1 50 18 249 62
tl_keys Home
waitview 1 0 18 0 62
tl_keys C-NPage
waitview 2 0 18 0 62

tl_keys M-x
tl_wait 'Unsaved changes. Save before quitting ?'
tl_keys Right Enter
code=$(tl_waitexit) || exit 1
[ "$code" = 0 ] || tl_fail "exit code $code"
echo "tmux_scroll: ok"
