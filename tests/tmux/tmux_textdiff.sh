#!/usr/bin/env bash
# tmux_textdiff.sh: the example project kept as text in git.  The pick
# file opens CUSTEDIT.TLT; a field moved in the designer and saved with F2
# is a change of one line in git diff (and F2 writes no .TLF); a line
# edited by hand that cannot be read is refused with its number, and the
# project on the screen stays as it was.
source "$(dirname "$0")/e2e.sh"
command -v git >/dev/null 2>&1 || { echo "skipped: no git"; exit 77; }
ex="$(cd "$(dirname "$0")/../../examples" && pwd)"

work=$(mktemp -d /tmp/telarion-e2e-XXXXXX)
cp "$ex/CUSTOMER.DBF" "$ex/CUSTOMER.DBT" "$ex/CUSTEDIT.TLF" "$work/"
(cd "$work" && "$TL_PROG" --convert CUSTEDIT.TLF CUSTEDIT.TLT >/dev/null && rm CUSTEDIT.TLF)
printf 'CUSTEDIT.TLT CUSTEDIT 0 4 21\n' >"$work/TELAR.PIK"
g() { git -C "$work" -c user.name=Tester -c user.email=tester@example.org "$@"; }
g init -q
g add CUSTEDIT.TLT
g commit -qm 'the example as text'

tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_waitis 25 "$(st "$(pos CUSTEDIT CUSTEDIT 0 4 21)" 'CUSTOMER->CUST_NO    N 5')"
waitat 5 6 'Customer No.:   ▒▒▒▒▒'

# CUST_NO two columns to the right, then F2
tl_keys Space
tl_wait '[MOVE] Move cursor. Enter to end; Esc Aborts.'
tl_keys Right Right Enter
tl_waitis 25 "$(st "$(pos CUSTEDIT CUSTEDIT 0 4 23)" 'CUSTOMER->CUST_NO    N 5')"
tl_keys F2
changed() { [ -n "$(g diff --numstat)" ]; }
tl_until 'F2 did not change CUSTEDIT.TLT' changed
[ "$(g diff --numstat)" = "$(printf '1\t1\tCUSTEDIT.TLT')" ] ||
  tl_fail "not one line changed: $(g diff)"
g diff -U0 | grep -q '^-field CUSTOMER->CUST_NO type=N row=4 col=21 ' || tl_fail "$(g diff)"
g diff -U0 | grep -q '^+field CUSTOMER->CUST_NO type=N row=4 col=23 ' || tl_fail "$(g diff)"
[ ! -e "$work/CUSTEDIT.TLF" ] || tl_fail "F2 wrote CUSTEDIT.TLF"

# a column past the edge, typed by hand: Read TLF refuses the file
n=$(grep -n 'CUSTOMER->CUST_NO' "$work/CUSTEDIT.TLT" | cut -d: -f1)
sed -i 's/ col=23 / col=95 /' "$work/CUSTEDIT.TLT"
tl_keys S-F2
tl_wait 'Telarion File to Read:'
tl_wait 'CUSTEDIT.TLT'
tl_keys Enter
tl_wait "CUSTEDIT.TLT line $n: a field's column must be between 0 and 79."
tl_keys Enter
tl_waitgone "CUSTEDIT.TLT line $n"
# the project in memory as it was: the field where it was moved to
tl_waitis 25 "$(st "$(pos CUSTEDIT CUSTEDIT 0 4 23)" 'CUSTOMER->CUST_NO    N 5')"
waitat 5 6 'Customer No.:     ▒▒▒▒▒'
tl_keys Left Right
tl_waitis 25 "$(st "$(pos CUSTEDIT CUSTEDIT 0 4 23)" 'CUSTOMER->CUST_NO    N 5')"
echo "tmux_textdiff: ok"
