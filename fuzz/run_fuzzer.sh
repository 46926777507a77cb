#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one fuzzer from its committed seeds for DAX_FUZZ_SECONDS (20 by default). New inputs go to a
# scratch folder, so the seeds stay as they are; an input that finds a fault is kept in ARTIFACTS.
# Usage: run_fuzzer.sh FUZZER SEEDS ARTIFACTS
set -euo pipefail
fuzzer=$1 seeds=$2 artifacts=$3
seconds=${DAX_FUZZ_SECONDS:-20}

scratch=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$scratch" "$log"' EXIT
mkdir -p "$artifacts"
# libFuzzer stops itself after the given time; the outer limit only catches a fuzzer that hangs.
if ! timeout $((seconds + 300)) "$fuzzer" -max_total_time="$seconds" -artifact_prefix="$artifacts/" \
        "$scratch" "$seeds" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$(basename "$fuzzer") found a fault; the input is in $artifacts/" >&2
    exit 1
fi
echo "$(basename "$fuzzer"): $(find "$scratch" -type f | wc -l) new inputs, $(tail -n 1 "$log")"
