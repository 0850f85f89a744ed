#!/usr/bin/env bash
# The project file's read and write beside copies of the same bytes, and
# the text form's beside the binary form's, as ratios.  usage: tools/benchratios.sh [build-dir] [repetitions] [cpu]
# The benchmarks' repetitions are interleaved at random within one run,
# so that a change of the machine's pace falls on all of them alike; a
# cpu number pins the run to that processor (on a shared machine the
# processors differ in pace, and a run that moves between them mixes
# their paces).  Medians of the repetitions: wall clock, and the
# processor time of the program and the system for it.
set -euo pipefail
dir="${1:-build}"
reps="${2:-20}"
pin=()
[ -n "${3:-}" ] && pin=(taskset -c "$3")
bin="$(cd "$dir" && pwd)/bench_project"
cd /tmp
"${pin[@]}" "$bin" --benchmark_filter='ProjectRead|ProjectWrite$|ProjectWriteInPlace|ProjectText(Read|Write$|WriteInPlace|WriteNull)|ProjectWriteNull|CopyProjectFile' \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.05 --benchmark_report_aggregates_only=true 2>/dev/null |
  awk '
    $1 ~ /_median$/ {
      name = $1; sub(/_median$/, "", name)
      f = $3 == "us" ? 1000 : $3 == "ns" ? 1e6 : 1
      ms[name] = $2 / f; cpu[name] = $4 / f
    }
    END {
      r = ms["BM_ProjectRead"]; c0 = ms["BM_CopyProjectFile/synced:0"]
      s = ms["BM_ProjectWrite"]; c1 = ms["BM_CopyProjectFile/synced:1"]
      w = ms["BM_ProjectWriteInPlace"]
      if (!c0 || !c1) { print "benchratios: no figures from " ARGV[0] > "/dev/stderr"; exit 1 }
      printf "read      %.3f ms, copy %.3f ms: %.2fx (processor time %.2fx)\n", r, c0, r / c0,
        cpu["BM_ProjectRead"] / cpu["BM_CopyProjectFile/synced:0"]
      printf "save      %.3f ms, durable copy %.3f ms: %.2fx (processor time %.2fx)\n", s, c1, s / c1,
        cpu["BM_ProjectWrite"] / cpu["BM_CopyProjectFile/synced:1"]
      printf "in place  %.3f ms, copy %.3f ms: %.2fx (processor time %.2fx)\n", w, c0, w / c0,
        cpu["BM_ProjectWriteInPlace"] / cpu["BM_CopyProjectFile/synced:0"]
      split("Read Write WriteInPlace WriteNull", step, " ")
      for (k = 1; k <= 4; k++) {
        t = "BM_ProjectText" step[k]; b = "BM_Project" step[k]
        printf "text %-12s %.3f ms, binary %.3f ms: %.2fx (processor time %.2fx)\n", step[k], ms[t],
          ms[b], ms[t] / ms[b], cpu[t] / cpu[b]
      }
    }'
