#!/usr/bin/env bash
# tmux_codepage.sh: a project in code page 852, 850 and 866 (System, Code
# Page).  The page's letters are typed in the design area and in a field's
# MESSAGE; the project is saved and read back; the screen is generated in
# the Harbour dialect in the page and in UTF-8 (the file's first line
# names the code page to select), and each file, compiled in a program
# that selects what its first line names, shows every cell of the design
# area as Telarion shows it, and the message on row 24.
set -euo pipefail
source "$(dirname "$0")/e2e.sh"
root="$(cd "$(dirname "$0")/../.." && pwd)"

# System, Code Page, the entry of NAME (its place in the list: INDEX)
codepage() {
  local name=$1 index=$2 i k=(PPage)
  tl_keys M-s
  tl_wait 'Core Left'
  tl_keys p
  tl_wait "$name"
  for ((i = 0; i < index; i++)); do k+=(Down); done
  tl_keys "${k[@]}" Enter
}
# Page/Scr, Set Gen Opt (Alt-A: the menu opens there whatever was chosen
# last): the dialect to Harbour, the encoding to what is given
genopts() {
  tl_keys M-a
  tl_wait 'Set Gen Opt'
  tl_keys o
  tl_wait 'Enter Gen Options'
}
harbour() {
  genopts
  tl_wait 'Dialect of FMT file: dBASE'
  tl_keys Tab Tab Tab Tab Down
  tl_wait 'Dialect of FMT file: Harbour'
  tl_keys C-End
  tl_waitgone 'Enter Gen Options'
}
encodingutf8() {
  genopts
  tl_wait "Encoding of FMT file: $1"
  tl_keys Tab Tab Tab Tab Tab Down
  tl_wait 'Encoding of FMT file: UTF-8'
  tl_keys C-End
  tl_waitgone 'Enter Gen Options'
}
# the first line of FILE must be LINE
firstline() {
  [ "$(head -1 "$work/$1")" = "$2" ] || tl_fail "$1 starts '$(head -1 "$work/$1")', not '$2'"
}
# compiles FMT in a program that selects the code page its first line
# names (the README's program), runs it and compares its screen with WANT
# and row 24 with MSG
tryfmt() {
  local fmt=$1 tables=$2 cp
  cp=$(head -1 "$work/$fmt" | sed -n 's/.*hb_cdpSelect( "\([A-Z0-9]*\)" ).*/\1/p')
  [ -n "$cp" ] || tl_fail "$fmt names no code page: $(head -1 "$work/$fmt")"
  cp "$work/$fmt" "$work/SHOWN.FMT"
  # the README's program, for these pages and this file
  awk '/^## Code pages and UTF-8/ { on = 1 }
       on && /^```/ { n++; next }
       on && n == 1 { print }
       n == 2 { exit }' "$root/README.md" |
    sed "s/PL852/$tables/g; s/CUSTEDIT\.FMT/SHOWN.FMT/; s/hb_cdpSelect( \"UTF8EX\" )/hb_cdpSelect( \"$cp\" )/" \
      >"$work/custedit.prg"
  grep -q "hb_cdpSelect( \"$cp\" )" "$work/custedit.prg" ||
    tl_fail "no program in the README: $(cat "$work/custedit.prg")"
  rm -f "$work/custedit"
  harbourcompile "$hb/bin/hbmk2" -q -w3 -es2 custedit.prg -gttrm
  tl_tmux kill-session -t hb 2>/dev/null || true
  hbstart
  hbwait "$fmt in $cp" "$want"
  hbrow25 "$msg"
  hbquit
}

# name, place in the list, page number, letters
for c in "PL852 6 852 ăĐłőš" "PT850 1 850 ãõçÀ" "RU866 11 866 Привет"; do
  set -- $c
  name=$1 index=$2 number=$3 letters=$4
  boot CUSTOMER.DBF
  codepage "$name" "$index"
  tl_wait "Code page $name ($number)."

  # the letters in the design area, then a field whose message holds them
  goto 2 1
  tl_keys -l "$letters"
  waitat 2 3 "$letters"
  goto 2 3
  tl_keys -l 'Name:'
  readdbf CUSTOMER 6
  goto 8 3
  tl_keys F3
  tl_wait 'CUSTOMER->'
  tl_keys Enter
  tl_waitis 4 "  Name: $(rep ▒ 30)"
  tl_keys Enter
  tl_wait 'Enter Options for Field: [C30]CUSTOMER->CUST_NAME'
  tl_keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
  tl_keys -l "\"$letters\""
  tl_wait "\"$letters\""
  tl_keys C-End
  tl_waitgone 'Enter Options for Field'

  # saved, read back: the letters are there again
  tl_keys F2
  tl_wait 'Save the project as (w/o ext):'
  tl_keys -l 'CPTEST'
  tl_keys Enter
  tl_waitgone 'Save the project as'
  tl_wait 'CPTEST'
  tl_keys S-F2
  tl_wait 'Telarion File to Read:'
  tl_keys Enter
  tl_wait 'Done. Press any key...'
  tl_keys Enter
  tl_waitgone 'Read Telarion File Status'
  waitat 2 3 "$letters"
  od -An -c "$work/CPTEST.TLF" | tr -d ' \n' | grep -q "${name}\\\\0" ||
    tl_fail "CPTEST.TLF does not name $name"

  # the design area with the record's value in the field's cells
  want=$(tl_screen | head -24 | sed "4s/$(rep ▒ 30)/Smith$(sp 25)/; s/ *\$//")
  msg=$letters

  harbour
  tl_keys C-f
  tl_wait 'NONAME.FMT: 1 page, 1 field, 0 boxes'
  firstline NONAME.FMT "* Telarion: $name, select hb_cdpSelect( \"$name\" )"
  cp "$work/NONAME.FMT" "$work/PAGE.FMT"
  # in the page: the letters are bytes of that page, no UTF-8
  iconv -f "CP$number" -t UTF-8 "$work/PAGE.FMT" | grep -q "SAY \"$letters\"" ||
    tl_fail "PAGE.FMT does not hold the letters in $number: $(cat "$work/PAGE.FMT")"

  encodingutf8 "$name"
  tl_keys C-f
  tl_wait 'NONAME.FMT: 1 page, 1 field, 0 boxes'
  firstline NONAME.FMT "* Telarion: UTF-8, select hb_cdpSelect( \"UTF8EX\" ), tables in $name"
  grep -q "SAY \"$letters\"" "$work/NONAME.FMT" ||
    tl_fail "NONAME.FMT does not hold the letters in UTF-8: $(cat "$work/NONAME.FMT")"
  cp "$work/NONAME.FMT" "$work/UTF8.FMT"

  harbourfind # without Harbour the rest is skipped
  tryfmt PAGE.FMT "$name"
  tryfmt UTF8.FMT "$name"
  echo "tmux_codepage: $name passed"
done
echo "tmux_codepage: passed"
