#!/usr/bin/env bash
# tmux_input.sh: keys and the mouse through a real terminal.  Named keys
# end to end; raw SGR mouse reports turned into movement, Space, Enter and
# the repeat of the last menu command in the design area, a click on the
# menu bar, Up/Down in a choice list and Left/Right in a question; a
# terminal too small and enlarged again; the DOS shell; the terminal given
# back after quit and after SIGTERM, SIGHUP and SIGINT; no processor time
# spent while waiting.
source "$(dirname "$0")/e2e.sh"

work=$(mktemp -d /tmp/telarion-input-XXXXXX)
export SHELL=/bin/sh

# ---- helpers ----------------------------------------------------------------
# wait until the status line shows page, row and column
waitpos() {
  tl_waitline 25 "$(printf '^ NONAME  :NONAME  :%02d:%02d:%02d ' "$@")"
}
# wait until WORD stands on a black background: the selection colour of
# lists and questions (normattr and errattr have light backgrounds)
colourhas() { tl_tmux capture-pane -e -p -t "$TL_SESSION" | grep -qE -- "$1"; }
waitsel() {
  local re=$'\e''\[([0-9;]*;)?40m('$'\e''\[[0-9;]*m)* *'"$1"
  tl_within "$TL_TIMEOUT" colourhas "$re" || tl_fail "$1 is not selected"
}
flagis() { [ "$(tl_flag "$1")" = "$2" ]; }
waitflag() {
  tl_within "$TL_TIMEOUT" flagis "$1" "$2" || tl_fail "$1 is $(tl_flag "$1"), expected $2"
}
# terminal settings of the pane: succeeds when every named flag is set
ttyhas() {
  local all f
  all=$(stty -F "$(tl_tty)" -a | tr ' ;' '\n\n')
  for f in "$@"; do grep -qx -- "$f" <<<"$all" || return 1; done
}
cputicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
readbytes() { awk '/^rchar:/ {print $2}' "/proc/$1/io"; }

# The pointer: the cell of the last report sent (1-based, as SGR counts).
# In the design area the cursor goes to the pointer's cell; in dialogs and
# lists motion counts relatively: 8 mickeys make a column and 16 a row.
# (tmux_pointer.sh sweeps the design area.)
px=40 py=12
mouseto() {
  px=$1 py=$2
  tl_raw $(tl_sgr 35 "$px" "$py" M)
}
# tl_click B "$px" "$py": press and release at the pointer (SGR button 0
# is the left, 2 the right)

printf '3F 4F 74 78 70 1E 0F 5E\n400 0 0 3 0 80\n' >"$work/TELAR.CFG"
cp "$data/CUSTOMER.DBF" "$work/"
tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
waitpos 0 0 0
pid=$(tl_pid)
[ -n "$pid" ] || tl_fail "no program process"
[ -r "/proc/$pid/io" ] && [ -r "/proc/$pid/stat" ] || tl_fail "cannot read /proc/$pid"
ticks0=$(cputicks "$pid")
start=$(date +%s%N)
# any-motion reports with SGR coordinates, and a raw terminal
waitflag mouse_any_flag 1
waitflag mouse_sgr_flag 1
ttyhas -echo -icanon -isig -ixon || tl_fail "the terminal is not raw: $(stty -F "$(tl_tty)" -a)"
# the first report puts the cursor under the pointer
mouseto "$px" "$py"
waitpos 0 11 39
tl_keys PPage Home
waitpos 0 0 0

# ---- named keys ---------------------------------------------------------------
tl_keys IC
tl_waitline 25 '^.{57}I F  HELP-F1'
tl_keys IC
tl_waitline 25 '^.{57}O F  HELP-F1'

# Shift-F1 before any help: the help window (topic 0)
tl_keys S-F1
tl_wait ' Help '
tl_keys Escape
tl_waitgone ' Help '

# Ctrl-F3 reads a database header
tl_keys C-F3
tl_wait 'Database File to Read (.DBF extension assumed):'
tl_keys -l CUSTOMER
tl_keys Enter
tl_wait 'Total Number of Fields: 6.'
tl_keys Enter
tl_waitgone 'Total Number of Fields'
# Esc pressed while the mouse moves: the Esc and the report come in one
# piece; the Esc closes the prompt, and the movement, read after it, brings
# the cursor to the pointer
tl_keys C-F3
tl_wait 'Database File to Read (.DBF extension assumed):'
px=$((px + 1))
tl_raw 1b $(tl_sgr 35 "$px" "$py" M)
tl_waitgone 'Database File to Read'
waitpos 0 11 40
tl_keys PPage Home
waitpos 0 0 0

# F3 at row 2, column 5: the field list (mouse mode 4); two rows of
# pointer movement are one step Down, a click is Enter
tl_keys Down Down Right Right Right Right Right
waitpos 0 2 5
tl_keys F3
tl_wait 'CUSTOMER->'
waitsel CUST_NAME
mouseto 40 14
waitsel ZIP
tl_click 0 "$px" "$py"
tl_waitline 25 'CUSTOMER->ZIP        C 5'

# Ctrl-Right jumps to the next field
tl_keys PPage Home
waitpos 0 0 0
tl_keys C-Right
waitpos 0 2 5

# Backspace as DEL (what tmux sends) and as BS deletes to the left;
# Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-\ are keys, neither signals nor flow
# control: the program goes on and shows what is typed after them (Ctrl-Z
# is the undo key, tried in tmux_undo.sh)
tl_keys PPage Home Down Down Down Down Down Down Down Down Down Down Down Down
waitpos 0 12 0
tl_keys a b c
waitpos 0 12 3
tl_keys BSpace
tl_waitis 13 'ab'
tl_raw 08
tl_waitis 13 'a'
waitpos 0 12 1
tl_keys C-c C-s C-q 'C-\' x
tl_waitis 13 'ax'
waitpos 0 12 2

# ---- the mouse in the design area (mode 1) ------------------------------------
tl_keys PPage Home Down Down Down Down
waitpos 0 4 0
mouseto 4 7     # the cursor goes to the pointer's cell
waitpos 0 6 3
mouseto 4 8
waitpos 0 7 3
mouseto 3 8
waitpos 0 7 2
mouseto 3 20    # 12 rows down in one report: all 12, in two steps
waitpos 0 19 2
mouseto 3 7
waitpos 0 6 2

# one click on text only places the cursor: the x stays, and what is
# typed next goes where the click was
tl_keys x y z Left Left Left
waitpos 0 6 2
tl_click 0 "$px" "$py"
tl_keys q
tl_waitis 7 '  qyz'
waitpos 0 6 3

# two clicks are Enter: on an empty cell it goes to column 0 of the next
# row.  The second press must come while the program waits after the
# first; when both arrive before it looked, they count as one click
# (which only places the cursor), and the double click is tried again.
# Right after them shows that they were taken.
mouseto 11 7
waitpos 0 6 10
tries=0
while :; do
  tl_click 0 "$px" "$py"
  tl_click 0 "$px" "$py"
  tl_keys Right
  tl_until "a double click gave neither Enter nor a click" \
    tl_lineis 25 '^ NONAME  :NONAME  :00:(07:01|06:11) '
  if tl_line 25 | grep -q ':00:07:01 '; then
    tl_keys Left
    waitpos 0 7 0
    break
  fi
  tries=$((tries + 1))
  [ $tries -lt 5 ] || tl_fail "a double click never gave Enter"
  tl_keys Left
  waitpos 0 6 10
done
[ $tries = 0 ] || echo "note: the double click was tried $((tries + 1)) times"

# the right button repeats the command chosen last in the menus
tl_keys Down Down
waitpos 0 9 0
tl_keys -l Hello
tl_keys Home Down
tl_keys -l World
tl_keys Up
waitpos 0 9 5
tl_keys M-p
tl_wait 'Center    ^T'
tl_keys n
tl_waitline 10 '^ {37}Hello$'
tl_keys Down
waitpos 0 10 5
# the right button too acts where the pointer is: on the row of World
mouseto 40 11
waitpos 0 10 39
tl_click 2 "$px" "$py"
tl_waitline 11 '^ {37}World$'

# ---- the menu bar (mode 2): a click on the third title opens it -----------
# (where the pointer was clicked in the menus is not followed afterwards)
mouseto 17 1
waitpos 0 0 16
tl_keys F10
tl_waitline 25 'BACK-F10$'
mouseto 20 1
tl_click 0 "$px" "$py"
tl_wait 'Read DBF  ^F3'
tl_wait 'Get Field  F3'
tl_keys Escape Escape
tl_waitline 25 'MENU-F10$'
waitpos 0 0 16
mouseto 3 7
waitpos 0 6 2

# ---- a terminal too small: a message, and what is typed meanwhile is not
# acted on; enlarged, the screen is back and the program goes on ----------
tl_tmux resize-window -t "$TL_SESSION" -x 70 -y 20
tl_wait 'Telarion needs a terminal of at least 80 x 25'
before=$(readbytes "$pid")
tl_keys q w
tl_click 0 "$px" "$py"
sent=$((2 + 2 * $(tl_sgr 0 "$px" "$py" M | wc -w)))
allread() { [ $(($(readbytes "$pid") - before)) -ge $sent ]; }
tl_until "the program did not read the keys" allread
tl_tmux resize-window -t "$TL_SESSION" -x 80 -y 25
tl_waitline 25 'MENU-F10$'
tl_waitis 11 "$(printf '%37sWorld' '')"
tl_keys k
tl_waitis 7 '  kyz'
waitpos 0 6 3

# ---- the DOS shell: mouse reporting off while it runs, on again after -----
tl_keys F10 s d
tl_wait 'Type EXIT to return to Telarion...'
waitflag mouse_any_flag 0
waitflag alternate_on 0
tl_keys 'stty -echo' Enter
tl_keys exit Enter
tl_waitline 25 'MENU-F10$'
waitflag mouse_any_flag 1
waitflag alternate_on 1
tl_waitis 7 '  kyz'
# the first report after the shell brings the cursor to the pointer
mouseto 30 1
waitpos 0 0 29
mouseto 31 1
waitpos 0 0 30

# waiting for keys takes no processor time: far less than the time passed
ticks=$(($(cputicks "$pid") - ticks0))
hz=$(getconf CLK_TCK)
elapsed=$((($(date +%s%N) - start) / 1000000))
[ $((ticks * 1000 / hz * 4)) -lt "$elapsed" ] ||
  tl_fail "the program used $((ticks * 1000 / hz)) ms of processor time in $elapsed ms"

# ---- quit through the question (mode 3): pointer right is Right ----------
tl_keys M-x
tl_wait 'Unsaved changes. Save before quitting ?'
waitsel Save
mouseto 36 1
waitsel 'Quit without saving'
tl_click 0 "$px" "$py"
code=$(tl_waitexit)
[ "$code" = 0 ] || tl_fail "exit code $code, expected 0"
[ -s "$work/TELAR.PIK" ] || tl_fail "TELAR.PIK was not written"
# the terminal as it was before the start, whatever the shell left set
[ "$(tl_flag alternate_on)" = 0 ] || tl_fail "still on the alternate screen after quit"
[ "$(tl_flag mouse_any_flag)" = 0 ] || tl_fail "mouse reporting still on after quit"
[ "$(tl_flag cursor_flag)" = 1 ] || tl_fail "cursor hidden after quit"
ttyhas echo icanon isig ixon || tl_fail "terminal settings not restored: $(stty -F "$(tl_tty)" -a)"

# ---- fatal signals put the terminal back too ----------------------------------
for sig in TERM HUP INT; do
  tl_tmux kill-session -t "$TL_SESSION"
  tl_start "$work/sig$sig"
  tl_waitline 5 'Telarion V2\.00'
  tl_keys Enter
  waitpos 0 0 0
  waitflag mouse_any_flag 1
  ttyhas -echo -icanon || tl_fail "the terminal is not raw"
  kill -s "$sig" "$(tl_pid)"
  code=$(tl_waitexit)
  [ "$code" = $((128 + $(kill -l "$sig"))) ] || tl_fail "SIG$sig: exit code $code"
  [ "$(tl_flag alternate_on)" = 0 ] || tl_fail "SIG$sig: still on the alternate screen"
  [ "$(tl_flag mouse_any_flag)" = 0 ] || tl_fail "SIG$sig: mouse reporting still on"
  [ "$(tl_flag cursor_flag)" = 1 ] || tl_fail "SIG$sig: cursor hidden"
  ttyhas echo icanon isig ixon || tl_fail "SIG$sig: terminal settings not restored"
done
echo "tmux_input: ok"
