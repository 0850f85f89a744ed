#!/usr/bin/env bash
# tmux_start.sh: a newcomer's first start through tools/start.sh.  The
# work folder is seeded from examples/ and the example design is the first
# thing after the title; Müller typed, and a UTF-8 text and format file
# imported, show as Müller, tabs as blanks; a character without a glyph is
# said so; F3 offers the table's fields; Gen FMT writes the format file of
# the three pages; after quitting, the next start reopens the design from
# the same folder without seeding it again.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$(dirname "$0")/lib.sh"
root="$(cd "$(dirname "$0")/../.." && pwd)"

tmp=$(mktemp -d /tmp/telarion-start-XXXXXX)
trap 'tl_cleanup; rm -rf "$tmp"' EXIT
work="$tmp/work"
# the program is started by the start script, in the folder it chooses
cat >"$tmp/start" <<EOF
#!/bin/sh
TELARION_PROG='$TL_PROG' TELARION_WORK='$work' exec bash '$root/tools/start.sh'
EOF
chmod +x "$tmp/start"
TL_PROG="$tmp/start"

waitpos() { tl_waitline 25 "$(printf '^ CUSTEDIT:CUSTEDIT:%02d:%02d:%02d ' "$@")"; }

tl_start "$tmp"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_waitline 3 'Customer Entry'
tl_waitline 5 'Customer No\.: +▒▒▒▒▒'
waitpos 0 4 21
[ -f "$work/CUSTEDIT.TLF" ] && [ -f "$work/CUSTOMER.DBT" ] && [ -f "$work/NOTICE.TXT" ] ||
  tl_fail "the work folder was not seeded: $(ls "$work")"
[ ! -e "$work/mkcustomer.py" ] || tl_fail "the generator script was copied"
[ ! -e "$work/CUSTEDIT.ERR" ] || tl_fail "the example project reported: $(cat "$work/CUSTEDIT.ERR")"

# typed accented text, below the box
tl_keys Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Home
waitpos 0 20 0
tl_keys -l 'Kunde: Müller'
tl_waitline 21 '^Kunde: Müller'

# a character without a glyph: said so on the bottom line until the next key
tl_keys -l '€'
tl_waitline 25 'no code page 437 glyph'
tl_waitline 21 '^Kunde: Müller$'
tl_keys -l '!'
tl_waitline 25 '^ CUSTEDIT:CUSTEDIT:00:20:14 .*MENU-F10$'
tl_waitline 21 '^Kunde: Müller!$'
tl_keys BSpace
waitpos 0 20 13

# F3 on a free cell: the table's fields
tl_keys F3
tl_wait 'CUSTOMER->'
tl_wait 'CUST_NO'
tl_wait 'NOTES'
tl_keys Escape
tl_waitgone 'CUSTOMER->'

# the second page, then a new third one with the UTF-8 text imported
tl_keys C-NPage
tl_waitline 3 'Notes for:'
waitpos 1 20 13
tl_keys C-a
waitpos 2 20 13
tl_keys M-f
tl_wait 'Import Text'
tl_keys t
tl_wait 'Text File to Import:'
tl_keys -l NOTICE.TXT
tl_keys Enter
tl_waitline 1 '^Müller & Söhne  Customer file$'
tl_waitline 2 '^        Zürich · Genève · Malmö$'

# Gen FMT: three pages, the text in code page 437
tl_keys C-f
fmt="$work/CUSTEDIT.FMT"
fmtwritten() { [ -s "$fmt" ] && [ "$(grep -c '^READ' "$fmt")" = 2 ]; }
tl_until "CUSTEDIT.FMT was not written" fmtwritten
LC_ALL=C grep -q $'^@ 00, 00 SAY "M\x81ller & S\x94hne  Customer file"' "$fmt" ||
  tl_fail "the imported text is not in the format file: $(head -c 600 "$fmt")"
LC_ALL=C grep -q $'^@ 20, 00 SAY "Kunde: M\x81ller"' "$fmt" || tl_fail "the typed text is not in the format file"
grep -q '^@ 04, 21 GET CUSTOMER->CUST_NO PICTURE "99999"' "$fmt" || tl_fail "no field statement"

# Import FMT of a format file written today in UTF-8: a new screen
printf '@ 02, 04 SAY "Kunde: M\xc3\xbcller"\n@ 03, 04 SAY "\tGen\xc3\xa8ve"\n' >"$work/KUNDE.FMT"
tl_keys M-f
tl_wait 'Import FMT'
tl_keys i
tl_wait 'FMT File to import:'
tl_keys -l KUNDE
tl_keys Enter
tl_wait 'Done...'
tl_keys Enter
tl_waitline 3 '^    Kunde: Müller$'
tl_waitline 4 '^      Genève$' # the tab stops of the file's line
tl_waitline 25 '^ CUSTEDIT:KUNDE   :00:'
[ ! -e "$work/KUNDE.ERR" ] || tl_fail "KUNDE.ERR: $(cat "$work/KUNDE.ERR")"

# quit; the next start opens the design from the same folder, unseeded
# (the screen KUNDE was not saved: the first screen comes back)
tl_keys M-x
tl_wait 'Unsaved changes. Save before quitting ?'
tl_keys Right Enter
code=$(tl_waitexit)
[ "$code" = 0 ] || tl_fail "exit code $code"
grep -q '^CUSTEDIT KUNDE 0 ' "$work/TELAR.PIK" || tl_fail "TELAR.PIK: $(cat "$work/TELAR.PIK")"
rm "$work/NOTICE.TXT"
tl_tmux kill-session -t "$TL_SESSION"
tl_start "$tmp"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_waitline 3 'Customer Entry'
[ ! -e "$work/NOTICE.TXT" ] || tl_fail "the work folder was seeded again"
tl_keys M-x
tl_waitexit >/dev/null
echo "tmux_start: ok"
