#!/usr/bin/env bash
# Builds and runs every test: the normal build, the static checks, the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers for a short while each.
# DAX_FUZZ_SECONDS sets how long each fuzzer runs (20 by default; longer on demand).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${DAX_FUZZ_SECONDS:-20}
passed=0

# Runs a ctest preset and adds its tests to the count for the closing line.
run_ctest() {
    local log
    log=$(mktemp)
    ctest "$@" | tee "$log"
    passed=$((passed + $(grep -oE 'tests passed, 0 tests failed out of [0-9]+' "$log" | grep -oE '[0-9]+$')))
    rm -f "$log"
}

echo "== build and test"
cmake --preset default
cmake --build --preset default -j"$jobs"
run_ctest --preset default -j"$jobs"

echo "== clang-tidy and cppcheck over core/ and ui/"
# clang-tidy takes each file's flags, the toolkit's include paths among them, from the compile
# commands of the build above; .clang-tidy says which checks.
printf '%s\n' core/*.cpp ui/*.cpp | xargs -P"$jobs" -n1 clang-tidy -p build/default --quiet 2>/dev/null
cppcheck --enable=warning,performance,portability --std=c++20 --language=c++ --inline-suppr \
         --suppress=missingIncludeSystem --error-exitcode=1 --quiet -j"$jobs" -I . core ui
echo "clean"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan
cmake --build --preset asan -j"$jobs"
export UBSAN_OPTIONS=print_stacktrace=1
# GTK keeps caches for the whole run that LeakSanitizer would count as leaks, so the whole suite
# runs without leak detection, and the core's tests run once more with it.
ASAN_OPTIONS=detect_leaks=0 run_ctest --preset asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 build/asan/tests/core_tests --gtest_brief=1

echo "== fuzzers, ${fuzz_seconds} s each"
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDAX_BUILD_FUZZERS=ON -DDAX_BUILD_UI=OFF -DDAX_BUILD_TESTS=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target list_file_fuzzer paths_fuzzer
for target in list_file paths; do
    # New inputs go to a scratch folder: the committed seeds stay as they are.
    scratch=$(mktemp -d)
    if ! build/fuzz/fuzz/${target}_fuzzer -max_total_time="$fuzz_seconds" -artifact_prefix=build/fuzz/ \
            "$scratch" fuzz/corpus/$target >build/fuzz/$target.log 2>&1; then
        tail -n 40 build/fuzz/$target.log
        echo "the ${target} fuzzer found a fault; the input is in build/fuzz/" >&2
        rm -rf "$scratch"
        exit 1
    fi
    echo "$target: $(ls "$scratch" | wc -l) new inputs, $(tail -n 1 build/fuzz/$target.log)"
    rm -rf "$scratch"
done

echo "== all checks passed"
echo "tests: ${passed} passed, 0 failed"
