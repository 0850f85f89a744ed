# e2e.sh: what the end-to-end terminal tests share: screen waits, cursor
# moves through real keys, a fresh working directory with fixtures, and
# reading a database header.  A test sources it first; it sources
# lib.sh and sets $data (the fixture directory) and $work (the current
# test directory, removed at exit).
export LC_ALL=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
data="$(cd "$(dirname "${BASH_SOURCE[0]}")/../data" && pwd)"

work=
trap 'tl_cleanup; [ -n "$work" ] && rm -rf "$work"' EXIT

rep() { local s= i; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }
# position section of the status line
pos() { printf '%-8s:%-8s:%02d:%02d:%02d' "$@"; }
# the whole status line in overwrite mode with floating fields
st() { printf ' %s   %-25s  O F  HELP-F1  MENU-F10' "$1" "${2:-}"; }
# the status line with a message from column 31, which stands until the
# next key
stmsg() { printf ' %s   %s' "$1" "$2"; }
sp() { printf '%*s' "$1" ''; }
# In a line of capture-pane -e, colour changes that leave a blank of the
# design area looking as it does: the terminal's own foreground on cells
# it erased in the current background, and the cyan of the area.
E=$(printf '\033')
same="($E\[(3[0-9]|9[0-7]|46)m)*"
# wait until screen line N shows TEXT from column COL on
showsat() { local line; line=$(tl_line "$1"); [ "${line:$2-1:${#3}}" = "$3" ]; }
waitat() {
  local n=$1 col=$2 want=$3
  tl_until "line \$n is '\$(tl_line \$n)', expected '\$want' from column \$col" showsat "$n" "$col" "$want"
}
# cursor to column X, row Y of the design area (PgUp and Home first)
goto() {
  local k=(PPage Home) i
  for ((i = 0; i < $2; i++)); do k+=(Down); done
  for ((i = 0; i < $1; i++)); do k+=(Right); done
  tl_keys "${k[@]}"
}
# fresh directory with the named fixtures, program started past its title
boot() {
  tl_cleanup
  [ -n "$work" ] && rm -rf "$work"
  work=$(mktemp -d /tmp/telarion-e2e-XXXXXX)
  local f
  for f in "$@"; do cp "$data/$f" "$work/"; done
  tl_start "$work"
  tl_waitline 5 'Telarion V2\.00'
  tl_keys Enter
  tl_waitis 25 "$(st "$(pos NONAME NONAME 0 0 0)")"
}
# Ctrl-F3, type the name, see the header summary, close it
readdbf() {
  tl_keys C-F3
  tl_wait 'Database File to Read (.DBF extension assumed):'
  tl_keys -l "$1"
  tl_keys Enter
  tl_wait 'Database Last Modified: 5/17/1990.'
  tl_wait "Total Number of Fields: $2."
  tl_keys Enter
  tl_waitgone 'Database Last Modified'
}

# ---- Harbour ------------------------------------------------------------------
# Page/Scr, Set Gen Opt: the fifth entry, the dialect, set to Harbour
harbourdialect() {
  tl_keys F10 Right Right Right Right Enter
  tl_wait 'Set Gen Opt'
  tl_keys o
  tl_wait 'Enter Gen Options'
  tl_wait 'Dialect of FMT file: dBASE'
  tl_keys Tab Tab Tab Tab Down
  tl_wait 'Dialect of FMT file: Harbour'
  tl_keys C-End
  tl_waitgone 'Enter Gen Options'
}
# $hb: the Harbour compiler (TELARION_HARBOUR, or ../shared/harbour beside
# the repository); without one the rest of the test is skipped (exit 77)
harbourfind() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  hb="${TELARION_HARBOUR:-$root/../shared/harbour}"
  if [ ! -x "$hb/bin/hbmk2" ]; then
    echo "skipped: no Harbour at $hb, the compiled program is not tried here"
    exit 77
  fi
}
# runs a compile command in $work; any error or warning fails the test
harbourcompile() {
  (cd "$work" && "$@") >"$work/hbmk2.log" 2>&1 || tl_fail "Harbour did not compile it: $(cat "$work/hbmk2.log")"
  if grep -qi 'warning\|error' "$work/hbmk2.log"; then tl_fail "$(cat "$work/hbmk2.log")"; fi
}
# the compiled program ./custedit (or ./$1) in a session of its own at 80 x 25
hbstart() {
  tl_tmux new-session -d -s hb -x 80 -y 25 \
    "cd '$work' && LANG=C.UTF-8 TERM=xterm ./${1:-custedit}; echo \"ended \$?\"; sleep 600"
}
hbscreen() { tl_tmux capture-pane -p -t hb | sed 's/ *$//'; }
# wait until its rows 0..23 are WANT
hbshows() { [ "$(hbscreen | head -24)" = "$1" ]; }
hbwait() {
  local what=$1 want=$2
  tl_within "$TL_TIMEOUT" hbshows "$want" || {
    diff <(printf '%s\n' "$want") <(hbscreen | head -24) || true
    tl_fail "the Harbour program does not show $what as designed"
  }
}
# wait until its row 24 holds TEXT
hbrowis() { hbscreen | sed -n 25p | grep -q -- "$1"; }
hbrow25() {
  tl_within "$TL_TIMEOUT" hbrowis "$1" || tl_fail "row 24 is not '$1': $(hbscreen | sed -n 25p)"
}
# Esc, and the program ends with status 0
hbended() { hbscreen | grep -q '^ended 0$'; }
hbquit() {
  tl_tmux send-keys -t hb Escape
  tl_within "$TL_TIMEOUT" hbended || tl_fail "the Harbour program did not end: $(hbscreen)"
}

# ---- the application around the forms ------------------------------------------
# Ctrl-F3, the name, the header summary closed
readtable() {
  tl_keys C-F3
  tl_wait 'Database File to Read (.DBF extension assumed):'
  tl_keys -l "$1"
  tl_keys Enter
  tl_wait 'Total Number of Fields:'
  tl_keys Enter
  tl_waitgone 'Total Number of Fields:'
}
# Quick Gen of the current table as screen $1, its comment $2
quickgen() {
  tl_keys M-a q
  tl_wait 'Enter QuickGen Options:'
  tl_keys -l "$1"
  tl_keys C-End
  tl_waitgone 'Enter QuickGen Options:'
  tl_waitline 25 ":$1 "
  tl_keys M-a e
  tl_wait 'Edit screen comments:'
  tl_keys -l "$2"
  tl_keys Enter
  tl_waitgone 'Edit screen comments:'
}
# the current screen's index key, the last entry of Set Gen Opt
indexkey() {
  tl_keys M-a o
  tl_wait 'Enter Gen Options'
  tl_keys Tab Tab Tab Tab Tab Tab Tab Tab
  tl_keys -l "$1"
  tl_keys C-End
  tl_waitgone 'Enter Gen Options'
}
# the first screen (the empty one a new project starts with) deleted
dropfirst() {
  tl_keys F6
  tl_wait 'Select Screen:'
  tl_keys Enter
  tl_waitline 25 ':NONAME '
  tl_keys M-a l
  tl_wait 'Delete Curent Screen?'
  tl_keys Enter
  tl_waitgone 'Delete Curent Screen?'
}
# the project written as $1 (Write As)
writeas() {
  tl_keys C-F2
  tl_wait 'Telarion File to Write (w/o ext):'
  tl_keys -l "$1"
  tl_keys Enter
  tl_waitgone 'Telarion File to Write'
}
