#!/usr/bin/env bash
# Builds Telarion and its tests and runs the whole suite.
# usage: tools/test.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
# the floors of the source include only downward
bash tools/layers.sh
cmake -S . -B "$dir" -G Ninja "$@"
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
