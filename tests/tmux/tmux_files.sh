#!/usr/bin/env bash
# tmux_files.sh: the files of a session in a real terminal: a two-page
# screen with text, two fields, a single and a double box; Ctrl-F writes
# ENTRY.FMT, compared byte for byte with tests/data/e2e/ENTRY.FMT (written
# by hand from the generation rules); F2 names and writes the project;
# Alt-X writes TELAR.PIK; the next start comes back to the same screen,
# page and cursor, also when the pick-file read has a warning to show;
# Shift-F2 reads the project again; importing ENTRY.FMT over the screen
# gives the same design area on both pages; Ctrl-F2 writes it as COPY,
# Clear All empties the project and Shift-F2 brings COPY back.
source "$(dirname "$0")/e2e.sh"

# the design area, screen lines 1 to 24
design() { tl_screen | head -24; }
# wait until the design area is exactly the text given
designis() { [ "$(design)" = "$1" ]; }
waitdesign() {
  tl_within "$TL_TIMEOUT" designis "$1" || {
    diff <(printf '%s\n' "$1") <(design)
    tl_fail "design area differs from the one expected ($2)"
  }
}
# start again in the same directory, past the title
restart() {
  tl_cleanup
  tl_start "$work"
  tl_waitline 5 'Telarion V2\.00'
  tl_keys Enter
}
# wait until the program has ended with code 0
quitok() {
  local code
  code=$(tl_waitexit) || exit 1
  [ "$code" = 0 ] || tl_fail "exit code $code, expected 0"
}

boot CUSTOMER.DBF ORDERS.DBF

# ---- page 0: a title, two fields with their labels, a box around them ----
goto 2 0
tl_keys -l 'Customer entry'
goto 2 2
tl_keys -l 'Name:'
readdbf CUSTOMER 6
goto 8 2
tl_keys F3
tl_wait 'CUSTOMER->'
tl_keys Enter
tl_waitis 3 "  Name: $(rep ▒ 30)"
# CUST_NAME becomes a SAY field
tl_keys Enter
tl_wait 'Enter Options for Field: [C30]CUSTOMER->CUST_NAME'
tl_keys Tab Down
tl_waitis 7 '  ║ Action: SAY           Button : None             Shows :                 ║'
tl_keys C-End
tl_waitgone 'Enter Options for Field'
tl_waitis 3 "  Name: $(rep ░ 30)"

goto 40 2
tl_keys -l 'Zip:'
goto 45 2
tl_keys F3
tl_wait 'CUSTOMER->'
tl_keys Enter
tl_waitis 3 "  Name: $(rep ░ 30)  Zip: $(rep ▒ 5)"
# ZIP gets a picture and a VALID clause long enough to need a second line
tl_keys Enter
tl_wait 'Enter Options for Field: [C5]CUSTOMER->ZIP'
tl_keys Tab Tab Tab
tl_keys -l '"99999"'
tl_keys Tab Tab Tab Tab
tl_keys -l 'VAL(ZIP) > 0 .AND. .NOT. EMPTY(ZIP)'
tl_waitis 13 '  ║ Valid    : VAL(ZIP) > 0 .AND. .NOT. EMPTY(ZIP)                          ║'
tl_keys C-End
tl_waitgone 'Enter Options for Field'

goto 0 1
tl_keys F4
tl_wait '[BOX] Move cursor; Enter to end; Esc aborts.'
tl_keys Tab Tab Tab Tab Tab Tab Right Right Right Right Down Down Down Enter
p0=("  Customer entry"
  "┌$(rep ─ 51)┐"
  "│ Name: $(rep ░ 30)  Zip: $(rep ▒ 5)  │"
  "│$(sp 51)│"
  "└$(rep ─ 51)┘")
for ((y = 5; y < 24; y++)); do p0[y]=''; done
P0=$(printf '%s\n' "${p0[@]}")
waitdesign "$P0" "page 0 as designed"

# a second database, only read; the pick-file read will miss it later
readdbf ORDERS 4

# ---- page 1: text and a double box ------------------------------------
tl_keys C-a
tl_waitis 25 "$(st "$(pos NONAME NONAME 1 4 52)")"
goto 30 10
tl_keys -l 'Second page'
goto 20 12
tl_keys S-F4
tl_wait '[BOX] Move cursor; Enter to end; Esc aborts.'
tl_keys Tab Tab Tab Tab Tab Down Down Enter
p1=()
for ((y = 0; y < 24; y++)); do p1[y]=''; done
p1[10]="$(sp 30)Second page"
p1[12]="$(sp 20)╔$(rep ═ 39)╗"
p1[13]="$(sp 20)║$(sp 39)║"
p1[14]="$(sp 20)╚$(rep ═ 39)╝"
P1=$(printf '%s\n' "${p1[@]}")
waitdesign "$P1" "page 1 as designed"

tl_keys C-PPage
waitdesign "$P0" "page 0 after Ctrl-PgUp"
tl_keys C-NPage
waitdesign "$P1" "page 1 after Ctrl-PgDn"
goto 7 5

# the screen is named ENTRY
tl_keys M-a
tl_wait 'Rename Screen'
tl_keys r
tl_wait 'Rename Screen To:'
tl_keys -l ENTRY
tl_keys Enter
tl_waitgone 'Rename Screen To:'
tl_waitis 25 "$(st "$(pos NONAME ENTRY 1 5 7)")"

# ---- Ctrl-F: ENTRY.FMT ------------------------------------------------------
tl_keys C-f
tl_within "$TL_TIMEOUT" cmp -s "$data/e2e/ENTRY.FMT" "$work/ENTRY.FMT" || {
  [ -f "$work/ENTRY.FMT" ] || tl_fail "ENTRY.FMT was not written"
  diff "$data/e2e/ENTRY.FMT" "$work/ENTRY.FMT" | cat -A
  tl_fail "ENTRY.FMT differs from tests/data/e2e/ENTRY.FMT"
}

# ---- F2: the unnamed project gets a name, then is written -------------------
tl_keys F2
tl_wait 'Save the project as (w/o ext):'
waitat 12 25 'NONAME'
tl_keys -l PROJ
tl_keys Enter
# what was saved stands on the status line until the next key
tl_waitis 25 "$(stmsg "$(pos PROJ ENTRY 1 5 7)" 'Saved PROJ.TLF: 1 screen.')"
[ -f "$work/PROJ.TLF" ] || tl_fail "PROJ.TLF was not written"
[ "$(head -c 16 "$work/PROJ.TLF" | tr '\0' '@')" = 'TELAR V2.00 TLF@' ] ||
  tl_fail "PROJ.TLF does not start with the project signature"
grep -q ORDERS.DBF "$work/PROJ.TLF" || tl_fail "PROJ.TLF does not name ORDERS.DBF"

# ---- Alt-X: nothing unsaved, so no question; TELAR.PIK -----------------------
tl_keys M-x
quitok
printf 'PROJ ENTRY 1 5 7\n' | cmp -s - "$work/TELAR.PIK" ||
  tl_fail "TELAR.PIK holds '$(cat -A "$work/TELAR.PIK")'"

# ---- the next start: same project, screen, page and cursor --------------------
restart
tl_waitis 25 "$(st "$(pos PROJ ENTRY 1 5 7)")"
waitdesign "$P1" "page 1 after the start from the pick file"
[ ! -e "$work/PROJ.ERR" ] || tl_fail "a clean pick-file read left PROJ.ERR"
tl_keys C-PPage
waitdesign "$P0" "page 0 after the start from the pick file"
tl_keys C-NPage
tl_waitis 25 "$(st "$(pos PROJ ENTRY 1 5 7)")"
tl_keys M-x
quitok

# without ORDERS.DBF the read has a warning: its status window waits for a key
rm "$work/ORDERS.DBF"
restart
tl_wait 'Read Pick File Status'
# four text rows: the error line itself has scrolled away under the path
tl_wait '║          ORDERS.DBF'
tl_wait "Done. See 'PROJ.ERR' for warnings..."
printf '**** Error opening database file:\nORDERS.DBF\n\n' | cmp -s - "$work/PROJ.ERR" ||
  tl_fail "PROJ.ERR holds '$(cat -A "$work/PROJ.ERR")'"
tl_keys Enter
tl_waitgone 'Read Pick File Status'
tl_waitis 25 "$(st "$(pos PROJ ENTRY 1 5 7)")"
waitdesign "$P1" "page 1 after the pick-file read with a warning"

# F2 writes the project without ORDERS, with no question since it has a name
tl_keys F2
noorders() { ! grep -q ORDERS "$work/PROJ.TLF"; }
tl_until "F2 did not rewrite PROJ.TLF without ORDERS" noorders
tl_waitis 25 "$(stmsg "$(pos PROJ ENTRY 1 5 7)" 'Saved PROJ.TLF: 1 screen.')"

# ---- Shift-F2: read it back; the cursor goes to 0,0 (no field on page 1) ------
tl_keys S-F2
tl_wait 'Telarion File to Read:'
waitat 12 29 'PROJ'
tl_keys Enter
tl_wait 'Read Telarion File Status'
tl_wait 'Done. Press any key...'
[ ! -e "$work/PROJ.ERR" ] || tl_fail "a clean project read left PROJ.ERR"
tl_keys Enter
tl_waitgone 'Read Telarion File Status'
tl_waitis 25 "$(st "$(pos PROJ ENTRY 1 0 0)")"
waitdesign "$P1" "page 1 after Shift-F2"

# ---- Import FMT of ENTRY.FMT over the screen ENTRY ---------------------------
tl_keys M-f
tl_wait 'Import FMT'
tl_keys i
tl_wait 'FMT File to import:'
tl_keys -l ENTRY
tl_keys Enter
tl_wait 'Screen exists. Overwrite?'
tl_keys Enter
tl_wait 'Read FMT File Status'
tl_wait 'Done...'
[ ! -e "$work/ENTRY.ERR" ] || tl_fail "an import without problems left ENTRY.ERR: $(cat "$work/ENTRY.ERR")"
tl_keys Enter
tl_waitgone 'Read FMT File Status'
# the last page imported is current
tl_waitline 25 '^ PROJ    :ENTRY   :01:'
waitdesign "$P1" "page 1 after the import"
tl_keys C-PPage
tl_waitline 25 '^ PROJ    :ENTRY   :00:'
waitdesign "$P0" "page 0 after the import"
# the imported fields are fields of CUSTOMER again
goto 8 2
tl_waitis 25 "$(st "$(pos PROJ ENTRY 0 2 8)" 'CUSTOMER->CUST_NAME  C30')"
goto 49 2
tl_waitis 25 "$(st "$(pos PROJ ENTRY 0 2 49)" 'CUSTOMER->ZIP        C 5')"

# ---- Ctrl-F2 writes under a new name; Clear All empties; Shift-F2 reads it -----
tl_keys C-F2
tl_wait 'Telarion File to Write (w/o ext):'
waitat 12 23 'PROJ'
tl_keys -l COPY
tl_keys Enter
tl_waitis 25 "$(stmsg "$(pos COPY ENTRY 0 2 49)" 'Saved COPY.TLF: 1 screen.')"
[ "$(head -c 16 "$work/COPY.TLF" | tr '\0' '@')" = 'TELAR V2.00 TLF@' ] ||
  tl_fail "COPY.TLF was not written"
# saved, so no question: the design area and the names are empty at once
tl_keys M-f
tl_wait 'Clear All'
tl_keys c
tl_waitis 25 "$(st "$(pos NONAME NONAME 0 2 49)")"
waitdesign "" "design area after Clear All"
tl_keys S-F2
tl_wait 'Telarion File to Read:'
tl_keys -l COPY
tl_keys Enter
tl_wait 'Done. Press any key...'
tl_keys Enter
tl_waitgone 'Read Telarion File Status'
tl_waitis 25 "$(st "$(pos COPY ENTRY 0 2 8)" 'CUSTOMER->CUST_NAME  C30')"
waitdesign "$P0" "page 0 after reading COPY"
echo "tmux_files: ok"
