#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmark programs (the bench preset) and runs them under a virtual X server. They
# print figures beside their targets; nothing is asserted. Extra arguments go to bench_window
# (--dwell-ms N, --rounds N).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)"

on_display() { tests/on_display.sh 400 "$@"; }

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)"
echo
build/bench/bench/bench_durability
echo
on_display build/bench/bench/bench_decode
echo
on_display build/bench/bench/bench_lists
on_display build/bench/bench/bench_window "$@"
