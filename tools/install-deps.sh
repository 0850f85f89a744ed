#!/usr/bin/env bash
# Installs the Debian packages that building and testing Telarion needs.
set -euo pipefail
pkgs="g++ clang cmake ninja-build libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev tmux libclang-rt-14-dev"
missing=""
for p in $pkgs; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
