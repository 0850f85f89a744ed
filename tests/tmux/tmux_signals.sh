#!/usr/bin/env bash
# tmux_signals.sh: the terminal after signals and shells.  Stopped with
# SIGTSTP the program gives the terminal back (main screen, no mouse
# reporting) and takes it again on SIGCONT, redrawing everything; every
# signal whose default ends the program leaves the terminal as it was
# before; SIGPIPE is ignored; every DOS Shell starts on a cleared screen.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d /tmp/telarion-signals-XXXXXX)
trap 'tl_cleanup; rm -rf "$work"' EXIT

status=$(printf ' %-8s:%-8s:%02d:%02d:%02d%30s%s%2s%s%2s%s' \
  NONAME NONAME 0 0 2 '' 'O F' '' 'HELP-F1' '' 'MENU-F10')

# alternate screen, and the three mouse modes, as tmux sees them
modes() { tl_flag alternate_on; tl_flag mouse_any_flag; tl_flag mouse_button_flag; tl_flag mouse_sgr_flag; }
# wait until the terminal modes read WANT (four digits)
modesare() { [ "$(modes | tr -d '\n')" = "$1" ]; }
waitmodes() {
  tl_within "$TL_TIMEOUT" modesare "$1" ||
    tl_fail "terminal modes are $(modes | tr -d '\n'), expected $1 ($2)"
}
# a fresh start past the title, with "Hi" typed on the first row
start() {
  tl_cleanup
  tl_start "$work/$1"
  tl_waitline 5 'Telarion V2\.00'
  tl_keys Enter
  tl_keys H i
  tl_waitis 25 "$status"
  tl_waitline 1 '^Hi *$'
  waitmodes 1101 "while running"
}

# ---- SIGTSTP and SIGCONT ----
start stop
pid=$(tl_pid)
kill -TSTP "$pid"
waitmodes 0000 "stopped"
tl_waitgone 'MENU-F10'
kill -CONT "$pid"
waitmodes 1101 "continued"
tl_waitis 25 "$status"
tl_waitline 1 '^Hi *$'
# it goes on as before: the next key is taken
tl_keys '!'
tl_waitline 1 '^Hi! *$'
# and a second stop works as the first
kill -TSTP "$pid"
waitmodes 0000 "stopped again"
kill -CONT "$pid"
tl_waitline 1 '^Hi! *$'

# ---- SIGPIPE is ignored ----
kill -PIPE "$pid"
tl_keys '?'
tl_waitline 1 '^Hi!\? *$'
waitmodes 1101 "after SIGPIPE"

# ---- every DOS Shell starts on a cleared screen ----
tl_keys F10
tl_waitline 25 'BACK-F10$'
tl_keys s d
tl_wait 'Type EXIT to return to Telarion...'
tl_keys 'echo first-$((6*7))' Enter
tl_wait 'first-42'
tl_keys exit Enter
tl_waitline 1 '^Hi!\? *$'
tl_keys F10
tl_waitline 25 'BACK-F10$'
tl_keys s d
tl_wait 'Type EXIT to return to Telarion...'
tl_waitline 1 '^Type EXIT to return to Telarion\.\.\. *$'
if tl_screen | grep -q 'first-42'; then tl_fail "the first shell's text is still on the screen"; fi
tl_keys exit Enter
tl_waitline 1 '^Hi!\? *$'

# ---- signals that end the program ----
for sig in USR1 USR2 ALRM TERM HUP INT QUIT VTALRM XCPU; do
  start "$sig"
  kill -"$sig" "$(tl_pid)"
  code=$(tl_waitexit)
  [ "$code" != 0 ] || tl_fail "SIG$sig: exit code 0"
  waitmodes 0000 "after SIG$sig"
  if tl_screen | grep -q 'MENU-F10'; then tl_fail "SIG$sig: the program's screen is still shown"; fi
done

echo "tmux_signals: ok"
