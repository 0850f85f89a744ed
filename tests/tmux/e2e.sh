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
sp() { printf '%*s' "$1" ''; }
# wait until screen line N shows TEXT from column COL on
waitat() {
  local n=$1 col=$2 want=$3 end=$((SECONDS + TL_TIMEOUT)) line
  while :; do
    line=$(tl_line "$n")
    [ "${line:col-1:${#want}}" = "$want" ] && return 0
    [ $SECONDS -lt $end ] || tl_fail "line $n is '$line', expected '$want' from column $col"
    sleep 0.05
  done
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
