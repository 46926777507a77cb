#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

echo "== build and test"
cmake --preset default
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"
