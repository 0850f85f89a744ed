#!/usr/bin/env bash
# tmux_frame.sh: the program in a real terminal, from the title to quit:
# title, status line, typing, menu bar, a pull-down with dimmed entries,
# help, Alt-X, the pick file, and the terminal given back afterwards.
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d /tmp/telarion-frame-XXXXXX)
trap 'tl_cleanup; rm -rf "$work"' EXIT

# the exact status line, columns 1..80 (capture-pane drops trailing blanks)
status=$(printf ' %-8s:%-8s:%02d:%02d:%02d%30s%s%2s%s%2s%s' \
  NONAME NONAME 0 0 0 '' 'O F' '' 'HELP-F1' '' 'MENU-F10')

tl_start "$work/run"
tl_waitline 5 '^ {31}Telarion V2\.00$'
for y in 1 2 3 4; do
  [ -z "$(tl_line $y | tr -d ' ')" ] || tl_fail "line $y is not empty before the title"
done
[ "$(tl_tmux display -p -t "$TL_SESSION" '#{alternate_on}')" = 1 ] ||
  tl_fail "the program does not use the alternate screen"

# the title waits for a key
tl_keys Enter
tl_waitline 25 "^${status}\$"
[ -z "$(tl_line 1 | tr -d ' ')" ] || tl_fail "design area is not empty"
[ "$(tl_tmux display -p -t "$TL_SESSION" '#{mouse_any_flag}')" = 1 ] ||
  tl_fail "mouse reporting is not on while the program runs"

# typing writes at the top-left and moves the cursor
tl_keys H e l l o
tl_waitline 1 '^Hello *$'
tl_waitline 25 '^ NONAME  :NONAME  :00:00:05 '

# F10: the menu bar over line 1, the help line on line 2, BACK-F10
tl_keys F10
tl_waitline 1 '^  System  File  Fld/DBF  Paint  Page/Scr *$'
tl_waitline 2 '^About Telarion; Memory available; DOS shell; Quit\. *$'
tl_waitline 25 'BACK-F10$'

# the Fld/DBF pull-down, with Write Mem dimmed (dark grey on light grey)
tl_keys Right Right Enter
tl_wait 'Write Mem'
tl_wait 'Read Mem'
tl_wait 'Get Field  F3'
row=$(tl_screen | grep -n 'Write Mem' | head -1 | cut -d: -f1)
esc=$(tl_tmux capture-pane -e -p -t "$TL_SESSION" | sed -n "${row}p")
# the last colour change before "Write Mem" must give foreground 8
before=${esc%%Write Mem*}
sgr=$(printf '%s' "$before" | grep -o $'\e\\[[0-9;:]*m' | tail -1)
case ";${sgr:2:-1};" in
  *";90;"* | *";38;5;8;"* | *";38:5:8;"*) ;;
  *) tl_fail "Write Mem is not dimmed: last colour change $(printf '%q' "$sgr")" ;;
esac
zap=$(tl_screen | grep -n 'Zap Memory' | head -1 | cut -d: -f1)
zesc=$(tl_tmux capture-pane -e -p -t "$TL_SESSION" | sed -n "${zap}p")
zsgr=$(printf '%s' "${zesc%%ap Memory*}" | grep -o $'\e\\[[0-9;:]*m' | tail -1)
[ "$zsgr" != "$sgr" ] || tl_fail "Zap Memory is drawn like the disabled Write Mem"

# F1: the help window of the highlighted entry, Read DBF
tl_keys F1
tl_wait ' Help '
tl_wait 'Arrow/PgUp/PgDown/Esc'
tl_wait 'READ DBF (Ctrl-F3)'
tl_keys Escape
tl_waitgone 'Arrow/PgUp/PgDown/Esc'
tl_wait 'Write Mem'

# Esc closes the pull-down, Esc leaves the bar: the text is back
tl_keys Escape
tl_waitline 1 '^  System  File  Fld/DBF  Paint  Page/Scr *$'
tl_keys Escape
tl_waitline 1 '^Hello *$'
tl_waitline 25 'MENU-F10$'

# Shift-F1 in the design area shows the help shown last again
tl_keys S-F1
tl_wait 'READ DBF (Ctrl-F3)'
tl_keys Escape
tl_waitgone 'READ DBF (Ctrl-F3)'
tl_waitline 1 '^Hello *$'

# the mouse in the menus, as SGR reports: a click on a title opens its
# pull-down, a click on an entry highlights it, a double click chooses it
tl_keys F10
tl_waitline 25 'BACK-F10$'
tl_click 0 28 1
tl_wait 'Box       F4'
tl_click 0 20 6
tl_waitline 2 '^Stretch the box under the cursor \(same as pressing Enter on box\)\. *$'
tl_click 0 3 1
tl_wait 'Core Left'
tl_click 0 5 4
tl_waitline 2 '^Information about the Telarion program\. *$'
# the two clicks of a double click must both fall within the click wait;
# a late second click only highlights About again, so after a while
# without the About box, try once more
tries=0
until tl_has 'Telarion V2.00'; do
  [ $tries -lt 5 ] || tl_fail "a double click did not choose About"
  tries=$((tries + 1))
  # the second click apart from the first, so that they arrive in two reads
  tl_click 0 5 4; sleep 0.05; tl_click 0 5 4
  tl_within 2 tl_has 'Telarion V2.00' || true
done
tl_waitline 25 'MENU-F10$'
# the pointer moved over the About box is not followed afterwards, even
# when its report and the key that closes the box arrive in one read
tl_raw $(printf '\e[<35;28;1Mx' | od -An -tx1)
tl_waitgone 'Telarion V2.00'
tl_waitline 1 '^Hello *$'
tl_waitline 25 '^ NONAME  :NONAME  :00:00:05 '

# Ctrl-F2 asks for the project name; Esc writes nothing
tl_keys C-F2
tl_wait 'Telarion File to Write (w/o ext):'
tl_keys Escape
tl_waitgone 'Telarion File to Write'
[ ! -e "$TL_DIR/NONAME.TLF" ] || tl_fail "Esc at the project name wrote NONAME.TLF"

# System / DOS Shell through the hot letters, and back with exit: the
# screen is as it was
tl_keys F10
tl_waitline 25 'BACK-F10$'
tl_keys s d
tl_wait 'Type EXIT to return to Telarion...'
tl_keys 'echo shell-$((6*7))' Enter
tl_wait 'shell-42'
tl_keys exit Enter
tl_waitline 1 '^Hello *$'
tl_waitline 25 "^ NONAME  :NONAME  :00:00:05 {30}O F  HELP-F1  MENU-F10\$"
if tl_screen | grep -qE 'shell-42|Type EXIT'; then tl_fail "shell output left on the screen"; fi

# Alt-X: nothing was saved as a project, but typing changed the screen,
# so the program asks first; Quit without saving quits
tl_keys M-x
tl_wait 'Unsaved changes. Save before quitting ?'
tl_keys Right Enter
code=$(tl_waitexit)
[ "$code" = 0 ] || tl_fail "exit code $code, expected 0"

pik=$(cat "$TL_DIR/TELAR.PIK" 2>/dev/null) || tl_fail "TELAR.PIK was not written"
[ "$pik" = "NONAME NONAME 0 0 5" ] || tl_fail "TELAR.PIK holds '$pik'"

# the terminal is given back: normal screen, no mouse reporting, no trace
[ "$(tl_tmux display -p -t "$TL_SESSION" '#{alternate_on}')" = 0 ] ||
  tl_fail "still on the alternate screen after exit"
[ "$(tl_tmux display -p -t "$TL_SESSION" '#{mouse_any_flag}')" = 0 ] ||
  tl_fail "mouse reporting still on after exit"
[ "$(tl_tmux display -p -t "$TL_SESSION" '#{cursor_flag}')" = 1 ] ||
  tl_fail "cursor still hidden after exit"
if tl_screen | grep -qE 'Telarion V2\.00|MENU-F10|Hello'; then
  tl_fail "the program's screen is still shown after exit"
fi

# without its help file the program stops after the title, with exit code
# 1, and its message stands on the restored terminal
tl_tmux kill-session -t "$TL_SESSION"
mkdir -p "$work/nohelp"
cp "$TL_PROG" "$work/nohelp/telarion"
TL_PROG="$work/nohelp/telarion"
tl_start "$work/run2"
tl_waitline 5 '^ {31}Telarion V2\.00$'
tl_keys Enter
code=$(tl_waitexit)
[ "$code" = 1 ] || tl_fail "exit code $code without a help file, expected 1"
msg="Error: Could not open help file '$work/nohelp/TELAR.HLP'."
# -J joins a message that wrapped at the right edge
joinedhas() { tl_tmux capture-pane -p -J -t "$TL_SESSION" | grep -qF -- "$1"; }
tl_within "$TL_TIMEOUT" joinedhas "$msg" || tl_fail "no message: $msg"
[ "$(tl_tmux display -p -t "$TL_SESSION" '#{alternate_on}')" = 0 ] ||
  tl_fail "still on the alternate screen after the fatal stop"
[ ! -e "$TL_DIR/TELAR.PIK" ] || tl_fail "a fatal stop wrote TELAR.PIK"
echo "tmux_frame: ok"
