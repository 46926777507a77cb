#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test, stage by stage, each a workflow preset of CMakePresets.json: the
# normal build and its tests, the static checks, the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzzers for a short while each. It stops at the first stage
# that fails and ends with one line a stage: passed, failed or not run.
# DAX_FUZZ_SECONDS sets how long each fuzzer runs (20 by default; longer on demand).
set -uo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export DAX_FUZZ_SECONDS=${DAX_FUZZ_SECONDS:-20}

stages=(default lint asan fuzz)
declare -A what=(
    [default]="build and test"
    [lint]="clang-tidy and cppcheck"
    [asan]="AddressSanitizer and UndefinedBehaviorSanitizer"
    [fuzz]="fuzzers, ${DAX_FUZZ_SECONDS} s each"
)
declare -A outcome=()

summary() {
    echo
    for stage in "${stages[@]}"; do
        printf '%-8s %-50s %s\n' "$stage" "${what[$stage]}" "${outcome[$stage]:-not run}"
    done
}
trap summary EXIT

for stage in "${stages[@]}"; do
    echo "== ${what[$stage]} (cmake --workflow --preset $stage)"
    started=$SECONDS
    if cmake --workflow --preset "$stage"; then
        outcome[$stage]="passed in $((SECONDS - started)) s"
    else
        outcome[$stage]="FAILED after $((SECONDS - started)) s"
        exit 1
    fi
done
