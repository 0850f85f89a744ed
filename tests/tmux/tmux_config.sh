#!/usr/bin/env bash
# tmux_config.sh: a new user's TELAR.CFG of settings alone.  One line
# codepage=PL852 makes the project Polish (ą and ł are typed like any
# letter); a misspelt setting is shown at start-up with its line, and the
# rest of the file is taken.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$(dirname "$0")/lib.sh"

tmp=$(mktemp -d /tmp/telarion-config-XXXXXX)
trap 'tl_cleanup; rm -rf "$tmp"' EXIT

printf 'codepage=PL852\n' >"$tmp/TELAR.CFG"
tl_start "$tmp"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_waitline 25 '^ NONAME  :NONAME  :00:00:00 '
tl_keys -l 'Łódź, ąę'
tl_waitline 1 '^Łódź, ąę'
if tl_has 'no code page'; then tl_fail 'a Polish letter was refused'; fi
tl_cleanup

printf '# the screens of this folder\nsizes=50x132\n\ncodepage=PL852\n' >"$tmp/TELAR.CFG"
TL_SOCK="tl$$b"
tl_start "$tmp"
tl_waitline 5 'Telarion V2\.00'
tl_keys Enter
tl_wait "TELAR.CFG line 2: unknown setting 'sizes'."
tl_keys Enter
tl_waitgone 'unknown setting'
tl_keys -l 'ł'
tl_waitline 1 '^ł'
exit 0
