# lib.sh: drive build/telarion in tmux and read its screen.
# Source it from a tmux_*.sh test; $1 of the test is the program's path.
#   tl_start DIR          start the program in DIR at 80 x 25, or at
#                         TL_COLS x TL_ROWS when they are set
#   tl_keys KEY...        tmux send-keys (named keys: F10, M-x, C-F2, S-F1 ...)
#   tl_raw HEX...         send raw bytes (send-keys -H), e.g. a mouse report
#   tl_wait TEXT [SECS]   wait until TEXT appears on the screen (fails after SECS)
#   tl_waitline N REGEX   wait until screen line N (1..25) matches REGEX
#   tl_screen             print the screen
#   tl_line N             print screen line N
#   tl_waitexit [SECS]    wait until the program has ended; prints its exit code
#   tl_fail MSG           report, show the screen and exit 1
#   tl_waitis N TEXT        wait until screen line N is exactly TEXT
#   tl_waitgone TEXT        wait until TEXT is no longer on the screen
#   tl_pid                print the process id of the running program
#   tl_tty                print the terminal device of the pane
#   tl_flag NAME          print a tmux format flag of the pane (alternate_on,
#                         mouse_any_flag, cursor_flag, ...)
#   tl_sgr B X Y M|m      print the hex bytes of an SGR mouse report: button
#                         code B at column X, line Y (1-based), press M or
#                         release m; for tl_raw
#   tl_click B X Y        press and release SGR button B (0 left, 2 right)
#                         at column X, line Y (1-based)
#   tl_has TEXT           true when TEXT is on the screen
#   tl_within SECS CMD... run CMD every 50 ms until it succeeds; false when
#                         it has not within SECS seconds
#   tl_until MSG CMD...   the same within TL_TIMEOUT seconds, else tl_fail
#                         MSG; MSG is expanded only then, so single-quoted
#                         it shows the state at the failure
# Every wait is one of these: for a screen, a file or a state, with a
# deadline, never a fixed sleep.
# Any command that fails ends the test with a failure, a misspelled
# helper included.
set -euo pipefail

TL_PROG=$(readlink -f "${1:?usage: $0 path-to-telarion}")
TL_SOCK="tl$$"
TL_SESSION="telarion"
TL_TIMEOUT=${TL_TIMEOUT:-20}

command -v tmux >/dev/null 2>&1 || { echo "tmux is missing"; exit 1; }

tl_cleanup() { tmux -L "$TL_SOCK" kill-server >/dev/null 2>&1 || true; }
trap tl_cleanup EXIT

tl_tmux() { tmux -L "$TL_SOCK" "$@"; }

tl_start() {
  local dir="$1"
  mkdir -p "$dir"
  TL_DIR=$(readlink -f "$dir")
  rm -f "$TL_DIR/.exitcode"
  tl_tmux -f /dev/null new-session -d -s "$TL_SESSION" -x "${TL_COLS:-80}" -y "${TL_ROWS:-25}" \
    "cd '$TL_DIR' && TERM=xterm-256color '$TL_PROG'; echo \$? > '$TL_DIR/.exitcode'; sleep 600"
  tl_tmux set-option -t "$TL_SESSION" remain-on-exit on >/dev/null 2>&1 || true
}

tl_keys() { tl_tmux send-keys -t "$TL_SESSION" "$@"; }
tl_raw() { tl_tmux send-keys -t "$TL_SESSION" -H "$@"; }
tl_screen() { tl_tmux capture-pane -p -t "$TL_SESSION"; }
tl_line() { tl_screen | sed -n "${1}p"; }

tl_fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  tl_screen
  echo "----------------"
  exit 1
}

tl_has() { tl_screen | grep -qF -- "$1"; }

tl_within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.05
  done
}

tl_until() {
  local tl_msg=$1
  shift
  tl_within "$TL_TIMEOUT" "$@" || tl_fail "$(eval "printf '%s' \"$tl_msg\"")"
}

tl_wait() {
  tl_within "${2:-$TL_TIMEOUT}" tl_has "$1" || tl_fail "timed out waiting for: $1"
}

tl_lineis() { tl_line "$1" | grep -qE -- "$2"; }

tl_waitline() {
  tl_within "${3:-$TL_TIMEOUT}" tl_lineis "$1" "$2" ||
    tl_fail "timed out waiting for line $1 to match: $2 (is: $(tl_line "$1"))"
}

tl_ended() { [ -s "$TL_DIR/.exitcode" ]; }

tl_waitexit() {
  tl_within "${1:-$TL_TIMEOUT}" tl_ended || tl_fail "program did not end"
  cat "$TL_DIR/.exitcode"
}

tl_pid() {
  local shell
  shell=$(tl_tmux display -p -t "$TL_SESSION" '#{pane_pid}') || return 1
  pgrep -P "$shell" | head -1
}
tl_tty() { tl_tmux display -p -t "$TL_SESSION" '#{pane_tty}'; }
tl_flag() { tl_tmux display -p -t "$TL_SESSION" "#{$1}"; }
tl_sgr() { printf '\033[<%s;%s;%s%s' "$@" | od -An -tx1; }
tl_click() { tl_raw $(tl_sgr "$1" "$2" "$3" M) $(tl_sgr "$1" "$2" "$3" m); }

# wait until screen line N is exactly TEXT (capture-pane drops trailing blanks)
tl_lineexact() { [ "$(tl_line "$1")" = "$2" ]; }
tl_waitis() {
  local n=$1 want=${2%"${2##*[! ]}"}
  tl_until "line \$n is '\$(tl_line \$n)', expected '\$want'" tl_lineexact "$n" "$want"
}

# wait until TEXT is no longer on the screen
tl_hasnot() { ! tl_has "$1"; }
tl_waitgone() { tl_within "$TL_TIMEOUT" tl_hasnot "$1" || tl_fail "still shown: $1"; }
