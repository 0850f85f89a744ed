#!/usr/bin/env bash
# Builds every fuzz target with clang and runs each for a bounded time,
# seeded from the test fixtures; fails on any finding.
# usage: tools/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-45}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DTELARION_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz
shopt -s nullglob
for src in tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  seeds="tests/fuzz/corpus/${name#fuzz_}"
  work="build-fuzz/corpus-${name#fuzz_}"
  mkdir -p "$work"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  echo "fuzzing $name for ${secs}s"
  "build-fuzz/$name" -max_total_time="$secs" -print_final_stats=0 "$work" \
    > "build-fuzz/$name.log" 2>&1 || { tail -50 "build-fuzz/$name.log"; exit 1; }
done
echo "fuzzing: no findings"
