#!/usr/bin/env bash
# tmux_app.sh: the application of a project of two screens, made in the
# designer and run as its user would run it.  Harbour makes the tables:
# PEOPLE (.dbt memo, DBFNTX) empty, ITEMS (.fpt memo, DBFCDX) with
# 100,000 records.  In Telarion: Quick Gen of each, their comments, in
# Set Gen Opt UTF-8 for PEOPLE and an index key for ITEMS, a field of
# PEOPLE on ITEMS' form, the first screen deleted, the project written as
# SHOP and Gen App.  SHOP.PRG compiles at -w3 -es2
# without a word; run in the terminal, its menu opens PEOPLE, where three
# records are added (one with a memo), one is edited, an edit is left
# with Esc (the table's files byte for byte as before), one is deleted
# after its question and one is found by a search; a second copy of the
# program on the same folder is refused the record the first is
# editing.  ITEMS pages from its first to its last record in the order
# of its index, made on the first opening, passes over the field of
# PEOPLE (opened read-only there) in its form, and finds a label by its
# key.
# A Harbour program reading the tables afterwards finds exactly the
# records and values expected.  Last, Try App (Ctrl-F9) runs the program
# on copies and says how it ended; the project's tables stay as they
# were.  Without a Harbour the test is skipped.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"
harbourfind

work=$(mktemp -d /tmp/telarion-app-XXXXXX)
trydir=$(mktemp -d /tmp/telarion-apptmp-XXXXXX)
trap 'tl_cleanup; rm -rf "$work" "$trydir"' EXIT

# ---- the tables --------------------------------------------------------------
cat >"$work/mk.prg" <<'PRG'
REQUEST DBFNTX, DBFCDX
PROCEDURE Main()
   LOCAL i
   dbCreate( "people", { { "ID", "N", 4, 0 }, { "NAME", "C", 20, 0 }, ;
      { "CITY", "C", 15, 0 }, { "NOTES", "M", 10, 0 } }, "DBFNTX" )
   dbCreate( "items", { { "ID", "N", 7, 0 }, { "LABEL", "C", 20, 0 }, ;
      { "NOTE", "M", 10, 0 } }, "DBFCDX" )
   dbUseArea( .T., "DBFCDX", "items", "ITEMS", .F. )
   FOR i := 1 TO 100000
      dbAppend()
      FieldPut( 1, i )
      FieldPut( 2, "Item " + StrZero( 100001 - i, 6 ) )
   NEXT
   dbCloseArea()
   RETURN
PRG
harbourcompile "$hb/bin/hbmk2" -q mk.prg -gtcgi
(cd "$work" && ./mk)

# ---- the project, made in the designer -------------------------------------
tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_waitline 25 'NONAME  :NONAME'
readtable people
quickgen PEOPLE People
# PEOPLE's form in UTF-8: its browse and form run in that code page
tl_keys M-a o
tl_wait 'Enter Gen Options'
tl_keys Tab Tab Tab Tab Tab Down
tl_wait 'Encoding of FMT file: UTF-8'
tl_keys C-End
tl_waitgone 'Enter Gen Options'
readtable items
quickgen ITEMS 'Items in stock'
indexkey LABEL
# a field of PEOPLE on ITEMS' form: a table opened for lookups only
goto 4 5
tl_keys S-F3
tl_wait 'DBF Files:'
tl_keys Up Enter
tl_waitgone 'DBF Files:'
tl_keys F3
tl_wait 'people->'
tl_keys Down Enter
tl_waitline 25 'people->NAME'
dropfirst
tl_waitline 25 ':PEOPLE '
writeas SHOP
tl_waitline 25 '^ SHOP    :PEOPLE'
tl_keys M-a f
tl_waitline 25 'SHOP.PRG and 2 FMT files written\.'
[ -f "$work/SHOP.TLF" ] || tl_fail "the project was not written"
for f in PEOPLE.FMT ITEMS.FMT; do
  grep -q '^__mvPrivate( "TELAR_SB" )' "$work/$f" || tl_fail "$f is not in the Harbour dialect"
done
tl_keys M-x
tl_waitexit >/dev/null
tl_cleanup

harbourcompile "$hb/bin/hbmk2" -q SHOP.PRG -w3 -es2 -gttrm

# ---- the application -------------------------------------------------------
# a copy of SHOP in tmux session $1
appstart() {
  tl_tmux -f /dev/null new-session -d -s "$1" -x 80 -y 25 \
    "cd '$work' && LANG=C.UTF-8 TERM=xterm ./SHOP; echo \"ended \$?\"; sleep 600"
  TL_SESSION=$1
}
sums() { (cd "$work" && md5sum people.dbf people.dbt); }
# from a browse back to the menu, and the program ends
appleave() {
  tl_keys Escape
  tl_wait '║ People'
  tl_keys Escape
  tl_wait 'ended 0'
}
keys=' Enter Edit  Ins Add  Del Delete  F7 Find  Esc Back'
appstart one
tl_wait '═ SHOP ═'
tl_wait '║ People'
tl_wait '║ Items in stock'
tl_keys Enter
tl_waitline 1 '^ People'
tl_waitline 2 'Id +Name +City +Notes'
tl_waitline 3 '^─+┼─+┼─+┼─+$'
tl_waitis 25 "$keys"

# three records added; the form starts blank and the browse shows each
add() {
  tl_keys Insert
  tl_wait 'Id: '
  tl_keys -l "$1"
  tl_keys Enter
  tl_keys -l "$2"
  tl_keys Enter
  tl_keys -l "$3"
  tl_keys Enter
  [ -z "$4" ] || tl_keys -l "$4"
  tl_keys C-w
  tl_waitline 25 "^$keys\$"
  tl_wait "$2"
}
add 1 'Ada Lovelace' London ''
add 2 'Alan Turing' Wilmslow 'Codebreaker'
add 3 'Grace Hopper' Arlington ''
tl_waitline 4 '^ +1 │ Ada Lovelace +│ London +│ *$'
tl_waitline 5 '^ +2 │ Alan Turing +│ Wilmslow +│ Codebreaker *$'
tl_waitline 6 '^ +3 │ Grace Hopper +│ Arlington +│ *$'

# an edit: Alan's city; the cursor stood on Grace, the last added
tl_keys Up Enter
tl_wait 'Alan Turing'
tl_waitline 3 'City: Wilmslow'
tl_keys Enter Enter
tl_keys -l 'Manchester'
tl_keys C-w
tl_waitline 5 '^ +2 │ Alan Turing +│ Manchester'

# an edit left with Esc changes nothing, not a byte
before=$(sums)
tl_keys Enter
tl_waitline 3 'City: Manchester'
tl_keys -l 'Nobody'
tl_keys Escape
tl_waitline 25 "^$keys\$"
tl_waitline 5 '^ +2 │ Alan Turing +│ Manchester'
[ "$(sums)" = "$before" ] || tl_fail "Esc changed the table: $(sums)"

# a delete asks first, No first: No keeps the record, Yes deletes it
tl_keys Up Delete
tl_wait 'Delete this record?'
tl_keys Enter
tl_waitgone 'Delete this record?'
tl_waitline 4 'Ada Lovelace'
tl_keys Delete
tl_wait 'Delete this record?'
tl_keys Right Enter
tl_waitgone 'Delete this record?'
tl_until 'Ada is still shown' eval '! tl_has "Ada Lovelace"'
tl_waitline 4 '^ +2 │ Alan Turing'

# without a key F7 searches the first column's field
tl_keys F7
tl_waitline 25 '^Search ID:'
tl_keys -l 3
tl_keys Enter
tl_waitline 25 "^$keys\$"
# the record found is the one under the cursor: the form opens on it
tl_keys Enter
tl_waitline 2 'Name: Grace Hopper'
# from the last record the search goes round to the start, and the record
# found is still the one under the cursor
tl_keys Escape
tl_waitline 25 "^$keys\$"
tl_keys C-PgDn F7
tl_waitline 25 '^Search ID:'
tl_keys -l 2
tl_keys Enter
tl_waitline 25 "^$keys\$"
tl_keys Enter
tl_waitline 2 'Name: Alan Turing'
tl_keys Escape
tl_waitline 25 "^$keys\$"
tl_keys F7
tl_waitline 25 '^Search ID:'
tl_keys -l 3
tl_keys Enter
tl_waitline 25 "^$keys\$"
tl_keys Enter
tl_waitline 2 'Name: Grace Hopper'

# a second copy is refused the record the first one is editing
appstart two
tl_wait '║ People'
tl_keys Enter
tl_waitline 1 '^ People'
tl_keys Down Enter
tl_wait 'The record is in use; try again.'
tl_keys Enter
tl_waitgone 'The record is in use'
tl_keys Up Enter
tl_waitline 2 'Name: Alan Turing'
tl_keys Escape
tl_waitline 25 "^$keys\$"
appleave
TL_SESSION=one
tl_keys Escape
tl_waitline 25 "^$keys\$"

# ITEMS: its index is made at the first opening, and it browses by it
tl_keys Escape
tl_wait '║ Items in stock'
tl_keys Down Enter
tl_waitline 1 '^ Items in stock'
tl_waitline 4 '^ +100000 │ Item 000001'
[ -f "$work/items.cdx" ] || tl_fail "the index was not made: $(ls "$work")"
tl_keys C-PgDn
tl_waitline 24 '^ +1 │ Item 100000'
tl_keys C-PgUp
tl_waitline 4 '^ +100000 │ Item 000001'
tl_keys PgDn PgDn PgDn
tl_waitline 4 '^ +99937 │ Item 000064'
tl_keys PgUp
tl_waitline 4 '^ +99958 │ Item 000043'
# the field of the table opened read-only is shown and passed over: Enter
# on the fields before it ends the form
tl_keys Enter
tl_waitline 2 'Id: +99958'
tl_keys Enter Enter Enter
tl_waitline 25 "^$keys\$"
# F7 seeks the key, the nearest label when there is no such one
tl_keys F7
tl_waitline 25 '^Find LABEL:'
tl_keys -l 'Item 05432'
tl_keys Enter
tl_waitline 25 "^$keys\$"
tl_keys Enter
tl_waitline 2 'Id: +45681'
tl_waitline 2 'Label: Item 054320'
tl_keys Escape
tl_waitline 25 "^$keys\$"
appleave
tl_cleanup

# ---- what another program finds in the tables -----------------------------
cat >"$work/rd.prg" <<'PRG'
REQUEST DBFNTX, DBFCDX
PROCEDURE Main()
   LOCAL nGone := 0
   dbUseArea( .T., "DBFNTX", "people", "PEOPLE", .T., .T. )
   DO WHILE ! Eof()
      IF Deleted()
         nGone++
      ELSE
         OutStd( hb_ntos( FieldGet( 1 ) ) + "|" + RTrim( FieldGet( 2 ) ) + "|" + ;
            RTrim( FieldGet( 3 ) ) + "|" + FieldGet( 4 ) + hb_eol() )
      ENDIF
      dbSkip()
   ENDDO
   OutStd( "deleted " + hb_ntos( nGone ) + hb_eol() )
   dbCloseArea()
   dbUseArea( .T., "DBFCDX", "items", "ITEMS", .T., .T. )
   OutStd( "items " + hb_ntos( LastRec() ) + " " + ordKey( "ITEMS" ) + hb_eol() )
   RETURN
PRG
harbourcompile "$hb/bin/hbmk2" -q rd.prg -gtcgi
got=$(cd "$work" && ./rd)
want='2|Alan Turing|Manchester|Codebreaker
3|Grace Hopper|Arlington|
deleted 1
items 100000 LABEL'
[ "$got" = "$want" ] || tl_fail "the tables hold: $(diff <(echo "$want") <(echo "$got"))"

# ---- Try App: the program on copies ----------------------------------------
sums=$(cd "$work" && md5sum people.dbf people.dbt items.dbf items.fpt items.cdx)
export TELARION_HARBOUR=$hb TMPDIR=$trydir
TL_SESSION=telarion
tl_start "$work"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_waitline 25 '^ SHOP    :PEOPLE'
tl_keys C-F9
tl_wait '║ Items in stock'
[ -n "$(ls -A "$TMPDIR")" ] || tl_fail "the application does not run in a folder of TMPDIR"
tl_keys Enter
tl_waitline 4 '^ +2 │ Alan Turing +│ Manchester'
tl_waitline 5 '^ +3 │ Grace Hopper'
tl_keys Delete
tl_wait 'Delete this record?'
tl_keys Right Enter
tl_waitgone 'Alan Turing'
tl_keys Escape
tl_wait '║ People'
tl_keys Escape
tl_waitline 25 'The application ended\.'
[ "$(cd "$work" && md5sum people.dbf people.dbt items.dbf items.fpt items.cdx)" = "$sums" ] ||
  tl_fail "Try App changed the project's tables"
[ -z "$(ls -A "$TMPDIR")" ] || tl_fail "a temporary folder was left: $(ls -A "$TMPDIR")"
echo "tmux_app: passed"
