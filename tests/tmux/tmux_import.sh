#!/usr/bin/env bash
# tmux_import.sh: Import FMT of a hand-written program screen in a real
# terminal: the colour SET COLOR TO sets is the frame's and the text's
# drawn after it, the title shows over its frame's line with its blanks,
# text with a colour of its own is drawn in that colour, joined literals
# come in as one text; a statement left out is counted in the status
# window; a file with a string left open says the screen is incomplete.
source "$(dirname "$0")/e2e.sh"

import() {
  tl_keys M-f
  tl_wait 'Import FMT'
  tl_keys i
  tl_wait 'FMT File to import:'
  tl_keys -l "$1"
  tl_keys Enter
  tl_wait 'Read FMT File Status'
}

boot
cp "$data/imports/HAND.FMT" "$work/HAND.FMT"
echo 'SET BELL OFF' >> "$work/HAND.FMT"
import HAND
tl_wait '1 statement was left out.'
tl_wait "Done. See 'HAND.ERR' for warnings..."
grep -qx 'Statement on line 7 was left out.' "$work/HAND.ERR" || tl_fail "HAND.ERR: $(cat "$work/HAND.ERR")"
tl_keys Enter
tl_waitgone 'Read FMT File Status'
waitat 1 1 "╔$(rep ═ 19) Title $(rep ═ 33)╗"
waitat 3 4 'PRODUTO:'
waitat 4 4 'xy'
# the coloured run in bright yellow (on the design area's cyan), the text
# after it in the design colour again
colours=$(tl_tmux capture-pane -e -p -t "$TL_SESSION" | sed -n 3p | od -An -c | tr -d ' \n')
case "$colours" in
  *'[93mPRODUTO:033['*) ;;
  *) tl_fail "PRODUTO is not drawn in its colour: $colours" ;;
esac
# the frame and its title in white on blue, the colour set before them
frame=$(tl_tmux capture-pane -e -p -t "$TL_SESSION" | sed -n 1p)
case "$frame" in
  *$'\e[37m\e[44m╔'*' Title '*) ;;
  *) tl_fail "the frame is not drawn in white on blue: $(printf '%s' "$frame" | od -An -c | head -5)" ;;
esac

# a string left open stops the import: the screen is incomplete
printf '%s\n' '@ 1, 1 SAY "kept"' '@ 2, 1 SAY "never closed' '@ 3, 1 SAY "not read"' > "$work/OPEN.FMT"
import OPEN
tl_wait 'The screen is incomplete.'
tl_keys Enter
tl_waitgone 'Read FMT File Status'
waitat 2 2 'kept'
tl_has 'not read' && tl_fail "the import went on past the string left open"
tl_keys M-x
tl_wait 'Unsaved changes. Save before quitting ?'
tl_keys Right Enter
code=$(tl_waitexit) || exit 1
[ "$code" = 0 ] || tl_fail "exit code $code"
echo "tmux_import: ok"
