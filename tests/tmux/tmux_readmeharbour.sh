#!/usr/bin/env bash
# tmux_readmeharbour.sh: the README's Harbour program, taken from the
# README as it stands, with the example of examples/: the screen CUSTEDIT
# set to Harbour in the generation options and written with Ctrl-F, the
# program compiled with the README's command (Harbour on PATH) and run at
# 80 x 25.  Both
# pages show the design area as Telarion shows it, with the record's
# values in the fields' cells (the memo within its ten), the MESSAGE of
# the field being edited on row 24, and Enter through the fields goes on
# to page 2.  Without a Harbour (TELARION_HARBOUR, or ../shared/harbour
# beside the repository) only the Telarion part runs.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"
root="$(cd "$(dirname "$0")/../.." && pwd)"

boot
for f in "$root"/examples/*; do
  case "$f" in *.py | */TELAR.PIK) ;; *) cp "$f" "$work/" ;; esac
done
# Read TLF of the example project
tl_keys S-F2
tl_wait 'Telarion File to Read:'
tl_keys -l CUSTEDIT
tl_keys Enter
tl_wait 'Done. Press any key...'
tl_keys Enter
tl_waitline 3 'Customer Entry'
tl_waitline 25 '^ CUSTEDIT:CUSTEDIT:00:04:21 '

# Page/Scr, Set Gen Opt: Harbour; Ctrl-F
harbourdialect
tl_keys C-f
tl_wait 'CUSTEDIT.FMT: 2 pages, 8 fields, 2 boxes'

# what each page must show: the design area, each field's cells holding
# the record's value as its picture shows it
page1=$(tl_screen | head -24 | sed "
  5s/$(rep ▒ 5)/ 1001/
  7s/$(rep ▒ 25)/Ada Lovelace$(sp 13)/
  9s/$(rep ▒ 20)/LONDON$(sp 14)/
  11s/$(rep ▒ 8)/12\/10\/15/
  13s/$(rep ▒ 10)/ 1250.50  /
  15s/▒/Y/
  s/ *\$//")
tl_keys C-NPage
tl_waitline 3 'Notes for:'
page2=$(tl_screen | head -24 | sed "
  3s/$(rep ░ 25)/Ada Lovelace$(sp 13)/
  5s/$(rep ▒ 10)/Prefers le/
  s/ *\$//")

harbourfind
# the program and the command exactly as the README gives them
awk '/^## Using a generated file from Harbour/ { on = 1 }
     on && /^```/ { n++; next }
     on && n == 1 { print }
     n == 2 { exit }' "$root/README.md" >"$work/custform.prg"
grep -q '#include "CUSTEDIT.FMT"' "$work/custform.prg" ||
  tl_fail "no program in the README: $(cat "$work/custform.prg")"
cmd=$(grep -m1 '^hbmk2 custform.prg' "$root/README.md")
[ -n "$cmd" ] || tl_fail "no compile command in the README"
# the README's command with Harbour on PATH, as a user has it
# shellcheck disable=SC2086 # the README's command, split as a shell would
PATH="$hb/bin:$PATH" harbourcompile $cmd

hbstart custform
hbwait 'page 1' "$page1"
hbrow25 'Customer number'
tl_tmux send-keys -t hb Enter
hbrow25 'Name of the customer'
tl_tmux send-keys -t hb Enter Enter Enter Enter Enter
hbwait 'page 2' "$page2"
hbquit
echo "tmux_readmeharbour: passed"
