#!/usr/bin/env bash
# tmux_appcontrols.sh: the application of a form of controls: a drop-down
# list of colours, a state code looked up in a second table, and a fee
# with a range and a check of its own.  The project is a text file as a
# user writes it by hand; --app writes the program, Harbour compiles it
# at -w3 -es2, and in the terminal a record is added: the list shows its
# items as designed, a fee out of its range says the range (not the
# check's error text), and Ctrl-W saves the record, the lookup's check
# holding, whose values a second Harbour program then reads.
# Without a Harbour the test is skipped.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"
harbourfind

work=$(mktemp -d /tmp/telarion-appctl-XXXXXX)
trap 'tl_cleanup; rm -rf "$work"' EXIT

cat >"$work/mk.prg" <<'PRG'
REQUEST DBFNTX
PROCEDURE Main()
   dbCreate( "MEMBERS", { { "ID", "N", 4, 0 }, { "COLOR", "C", 5, 0 }, ;
      { "STATE", "C", 2, 0 }, { "FEE", "N", 6, 2 } }, "DBFNTX" )
   dbCreate( "STATES", { { "CODE", "C", 2, 0 }, { "NAME", "C", 20, 0 } }, "DBFNTX" )
   USE STATES VIA "DBFNTX"
   APPEND BLANK
   REPLACE CODE WITH "CA", NAME WITH "California"
   APPEND BLANK
   REPLACE CODE WITH "TX", NAME WITH "Texas"
   CLOSE DATABASES
   RETURN
PRG
harbourcompile "$hb/bin/hbmk2" -q mk.prg -gtcgi
(cd "$work" && ./mk && mv MEMBERS.dbf MEMBERS.DBF && mv STATES.dbf STATES.DBF)

cat >"$work/CLUB.TLT" <<'TLT'
TELAR V2.00 TLT
database MEMBERS path=MEMBERS.DBF
database STATES path=STATES.DBF

screen MEMBEDIT dialect=harbour

page 0
text  1 | Id:
text  3 | Colour:
text 10 | State:
text 12 | Fee:
field MEMBERS->ID type=N row=1 col=10 len=4 width=4
field MEMBERS->COLOR type=C row=3 col=10 len=5 width=5 control=dropdown values="R=&Red;G=&Green"
field MEMBERS->STATE type=C row=10 col=10 len=2 width=2 lookup=STATES key=CODE shows=NAME showwidth=20
field MEMBERS->FEE type=N row=12 col=10 len=6 width=6 lowrange=0 highrange=100 valid="FEE <> 13" error='"Thirteen is unlucky"'
TLT
(cd "$work" && "$TL_PROG" --app CLUB.TLT >app.log 2>&1) || tl_fail "--app failed: $(cat "$work/app.log")"
harbourcompile "$hb/bin/hbmk2" -q CLUB.PRG -w3 -es2 -gttrm

tl_tmux -f /dev/null new-session -d -s hb -x 80 -y 25 \
  "cd '$work' && TERM=xterm ./CLUB; echo \"ended \$?\"; sleep 600"
hbhas() { hbscreen | grep -qF -- "$1"; }
hbsee() { tl_within "$TL_TIMEOUT" hbhas "$1" || tl_fail "no '$1' on the program's screen: $(hbscreen)"; }
hbkeys() { tl_tmux send-keys -t hb "$@"; }

hbsee 'Ins Add'
hbkeys Insert
hbsee 'Colour:'
hbkeys -l 7
hbkeys Enter
# the list's items without the mark of a hot letter
hbkeys Space
hbsee 'Green'
hbhas '&' && tl_fail "the list shows the marks of hot letters: $(hbscreen)"
hbkeys Down Enter
hbsee 'Colour:  Red'
# the code fills its GET: looked up, and on to the fee
hbkeys -l TX
hbsee 'Texas'
# out of range: the range is said, not the check's error text
hbkeys -l 150
hbkeys Enter
hbsee 'Range: 0 to 100'
hbkeys Home C-y
hbkeys -l 13
hbkeys Enter
hbsee 'Thirteen is unlucky'
hbkeys Home C-y
hbkeys -l 50
# saved from the fee, every check of the page held again, the lookup's too
hbkeys C-w
hbsee 'Ins Add'
hbhas 'Error' && tl_fail "the save stopped with an error: $(hbscreen)"
hbkeys Escape
tl_within "$TL_TIMEOUT" hbended || tl_fail "the program did not end: $(hbscreen)"

cat >"$work/rd.prg" <<'PRG'
REQUEST DBFNTX
PROCEDURE Main()
   SET FILECASE UPPER
   USE MEMBERS VIA "DBFNTX"
   DO WHILE ! Eof()
      OutStd( hb_ntos( ID ) + "|" + COLOR + "|" + STATE + "|" + hb_ntos( FEE ) + hb_eol() )
      SKIP
   ENDDO
   RETURN
PRG
harbourcompile "$hb/bin/hbmk2" -q rd.prg -gtcgi
got=$(cd "$work" && ./rd)
[ "$got" = "7|R    |TX|50.00" ] || tl_fail "the table holds '$got'"
echo "ok"
