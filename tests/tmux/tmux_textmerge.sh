#!/usr/bin/env bash
# tmux_textmerge.sh: one project in the text form, two branches of it in
# git.  On one branch the designer moves a field of the screen FIRST, on
# the other it types text on the screen SECOND; each is saved with F2 and
# committed.  git merges the branches without a conflict, and the merged
# project opens in the designer with both changes.
source "$(dirname "$0")/e2e.sh"
command -v git >/dev/null 2>&1 || { echo "skipped: no git"; exit 77; }
ex="$(cd "$(dirname "$0")/../../examples" && pwd)"

work=$(mktemp -d /tmp/telarion-e2e-XXXXXX)
cp "$ex/CUSTOMER.DBF" "$ex/CUSTOMER.DBT" "$work/"
cat >"$work/SHOP.TLT" <<'TLT'
TELAR V2.00 TLT
# two screens of the example's table
codepage EN
database CUSTOMER path=CUSTOMER.DBF

screen FIRST genflags=3

page 0
text  2 |     Name:
field CUSTOMER->NAME type=C row=2 col=11 len=25 width=25

screen SECOND genflags=3

page 0
text  2 |     City:
field CUSTOMER->CITY type=C row=2 col=11 len=20 width=20
TLT
# as the designer writes it (the comment is left out)
(cd "$work" && "$TL_PROG" --convert SHOP.TLT SHOP.TLT >/dev/null)
printf 'TELAR.PIK\n*.ERR\n' >"$work/.gitignore"
printf '*.[Tt][Ll][Tt] text eol=lf\n*.[Tt][Ll][Ff] binary\n*.[Dd][Bb][Ff] binary\n' >"$work/.gitattributes"
g() { git -C "$work" -c user.name=Tester -c user.email=tester@example.org "$@"; }
g init -q -b main
g add .
g commit -qm 'two screens'

# a session on SHOP, from the pick file, at row 2, column 11 of FIRST,
# where the field of the status line is $1
session() {
  printf 'SHOP.TLT FIRST 0 2 11\n' >"$work/TELAR.PIK"
  tl_cleanup
  tl_start "$work"
  tl_waitline 5 'Telarion V2\.00'
  tl_keys Enter
  tl_waitis 25 "$(st "$(pos SHOP FIRST 0 2 11)" "$1")"
}
# F2, then Alt-X; waits for the save and the end
saveandquit() {
  local before
  before=$(cat "$work/SHOP.TLT")
  tl_keys F2
  saved() { [ "$(cat "$work/SHOP.TLT")" != "$before" ]; }
  tl_until 'F2 did not save SHOP.TLT' saved
  tl_keys M-x
  [ "$(tl_waitexit)" = 0 ] || tl_fail "the program did not end with 0"
}

# ---- branch one: NAME two rows down on FIRST ----------------------------------
g checkout -qb one
session 'CUSTOMER->NAME       C25'
tl_keys Space
tl_wait '[MOVE] Move cursor. Enter to end; Esc Aborts.'
tl_keys Down Down Enter
tl_waitis 25 "$(st "$(pos SHOP FIRST 0 4 11)" 'CUSTOMER->NAME       C25')"
saveandquit
g commit -qam 'NAME lower'

# ---- branch two: a line of text on SECOND -------------------------------------
g checkout -q main
g checkout -qb two
session 'CUSTOMER->NAME       C25'
tl_keys F6
tl_wait 'Select Screen:'
tl_keys Down Enter
tl_waitis 25 "$(st "$(pos SHOP SECOND 0 2 11)" 'CUSTOMER->CITY       C20')"
goto 5 5
tl_keys -l 'Phone:'
waitat 6 6 'Phone:'
saveandquit
g commit -qam 'phone label'
[ "$(g diff --numstat main one)" = "$(printf '1\t1\tSHOP.TLT')" ] || tl_fail "$(g diff main one)"
[ "$(g diff --numstat main two)" = "$(printf '1\t0\tSHOP.TLT')" ] || tl_fail "$(g diff main two)"

# ---- the merge, and the merged project --------------------------------------
g merge -q --no-edit one >/dev/null || tl_fail "the branches did not merge: $(g status)"
g diff --quiet HEAD || tl_fail "the merge left changes: $(g status)"
session ''
waitat 3 6 'Name:'
waitat 5 12 "$(rep ▒ 25)"
tl_keys F6
tl_wait 'Select Screen:'
tl_keys Down Enter
tl_waitis 25 "$(st "$(pos SHOP SECOND 0 2 11)" 'CUSTOMER->CITY       C20')"
waitat 3 6 "City: $(rep ▒ 20)"
waitat 6 6 'Phone:'
echo "tmux_textmerge: ok"
