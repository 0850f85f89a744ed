#!/usr/bin/env bash
# The batch modes timed as whole processes (hyperfine, Debian package
# hyperfine) beside their baselines, as ratios of the median times:
#   --check of 25 screens beside one run of hbmk2 that compiles and links
#     the same 25 programs (run without -jobs, as one plain run is);
#   --gen of 25 screens of 100 x 250 (one page each, and ten) beside a
#     copy of the format files' bytes made as durably (bench_batch
#     --durable-copy).
# usage: tools/benchbatch.sh [build-dir] [cpus] [work-dir]
# cpus (e.g. 0,1) pins every run to those processors, as on a machine of
# that many; work-dir (default: a new folder in /tmp) is where the files
# are written and synced: its file system is the one measured.  The runs
# of the two commands alternate, in rounds, so that a change of the
# machine's pace falls on both.  Harbour: TELARION_HARBOUR or hbmk2 on PATH.
set -euo pipefail
dir="$(cd "${1:-build}" && pwd)"
pin=()
[ -n "${2:-}" ] && pin=(taskset -c "$2")
command -v hyperfine >/dev/null || { echo "benchbatch: hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
hbmk2=
if [ -n "${TELARION_HARBOUR:-}" ]; then
  if [ -d "$TELARION_HARBOUR" ]; then hbmk2="$TELARION_HARBOUR/bin/hbmk2"; else hbmk2="$TELARION_HARBOUR"; fi
else
  hbmk2=$(command -v hbmk2 || true)
fi
work=$(mktemp -d "${3:-/tmp}/telarion-benchbatch-XXXXXX")
trap 'rm -rf "$work"' EXIT

# the median of each command over rounds of hyperfine runs, alternating
# between the commands; prints "median-a median-b" in seconds
pair() {
  local rounds=$1 runs=$2 a=$3 b=$4 i
  for ((i = 0; i < rounds; i++)); do
    "${pin[@]}" hyperfine -N -w 1 -r "$runs" --export-json "$work/r$i.json" "$a" "$b" >/dev/null 2>&1
  done
  # every run's time, from the JSON "times" arrays, grouped by command
  cat "$work"/r*.json | tr -d ' \n' | sed 's/"command":/\n&/g' | awk -F'"times":\\[' '
    NR > 1 { split($2, t, "]"); n = split(t[1], v, ","); k = (NR - 2) % 2
             for (i = 1; i <= n; i++) all[k, ++c[k]] = v[i] }
    END { for (k = 0; k < 2; k++) { m = c[k]
            for (i = 1; i <= m; i++) s[i] = all[k, i]
            for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (s[j] < s[i]) { x = s[i]; s[i] = s[j]; s[j] = x }
            med[k] = m % 2 ? s[(m + 1) / 2] : (s[m / 2] + s[m / 2 + 1]) / 2 }
          printf "%.6f %.6f\n", med[0], med[1] }'
  rm -f "$work"/r*.json
}

report() { awk -v a="$2" -v b="$3" -v w="$1" 'BEGIN { printf "%-40s %9.1f ms  %9.1f ms  %5.2fx\n", w, a * 1000, b * 1000, a / b }'; }

echo "$(printf '%-40s %12s  %12s  %s' '' 'Telarion' 'baseline' 'ratio')"
for pages in 1 10; do
  d="$work/gen$pages"
  mkdir -p "$d/out" "$d/copy"
  "$dir/bench_batch" --make "$d" $([ "$pages" = 10 ] && echo --pages 10)
  (cd "$d" && "$dir/telarion" --gen GEN25 --dir out >/dev/null 2>&1)
  read -r t c < <(cd "$d" && pair 5 10 "$dir/telarion --gen GEN25 --dir out" "$dir/bench_batch --durable-copy out copy")
  report "--gen, 25 screens of 100 x 250, $pages page(s)" "$t" "$c"
done

if [ -x "$hbmk2" ]; then
  # both run in one/, beside the programs and a copy of the table
  d="$work/gen1/one"
  progs=$(cd "$d" && echo tlrmain.prg tlr[0-9]*.prg)
  read -r t c < <(cd "$d" && pair 3 3 "$dir/telarion --check ../CHECK25" "$hbmk2 -q -w3 -es2 -gttrm $progs")
  report "--check, 25 screens" "$t" "$c"
else
  echo "--check: no Harbour (TELARION_HARBOUR or hbmk2 on PATH): not measured"
fi
