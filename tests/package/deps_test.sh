#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/deps.sh waits for the package manager when another program holds it, and says so: every
# apt-get it runs carries the lock timeout, and a held lock is announced. apt-get and dpkg-query are
# stand-ins that record what they were asked; the package manager's lock files are the test's own, in
# a mount table of its own, so the machine's real package manager is never touched.
# Usage: deps_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

if [ "${DAX_DEPS_TEST_INSIDE:-}" != yes ]; then
    if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
        echo "SKIP: needs root and a mount table of its own (unshare --mount)"
        exit 77
    fi
    exec env DAX_DEPS_TEST_INSIDE=yes unshare --mount --propagation private bash "$0" "$@"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
holder=
trap '[ -z "$holder" ] || kill "$holder"; rm -rf "$work"' EXIT
for folder in /var/lib/dpkg /var/lib/apt/lists; do mount -t tmpfs tmpfs "$folder"; done
touch /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock

# Nothing is installed; apt-get only notes its arguments.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
printf '#!/bin/sh\necho "$*" >> "%s/apt-get.log"\n' "$work" > "$work/bin/apt-get"
chmod +x "$work/bin/dpkg-query" "$work/bin/apt-get"
run_deps() { PATH="$work/bin:$PATH" "$source_dir/scripts/deps.sh" test; }

check_calls() {
    local what=$1 calls
    calls=$(cat "$work/apt-get.log")
    grep -Eq '(^| )update( |$)' <<<"$calls" || fail "$what: no apt-get update: $calls"
    grep -Eq '(^| )install ' <<<"$calls" || fail "$what: no apt-get install: $calls"
    if grep -v -- '-o DPkg::Lock::Timeout=300 ' <<<"$calls"; then fail "$what: an apt-get call without the lock timeout"; fi
    rm "$work/apt-get.log"
}

out=$(run_deps) || fail "deps.sh failed: $out"
check_calls "lock free"
if grep -q 'waiting' <<<"$out"; then fail "says it waits while no lock is held: $out"; fi

# Another program holds a lock: the frontend lock, as apt-get and the desktop's updater do while
# they install, or the package lists' lock while they update.
for lock in /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock; do
    ( exec 9>"$lock"; flock 9; exec sleep 300 ) &
    holder=$!
    while flock --nonblock "$lock" true; do sleep 0.05; done
    out=$(run_deps) || fail "deps.sh failed: $out"
    kill "$holder"
    wait "$holder" 2>/dev/null || true
    holder=
    check_calls "$lock held"
    grep -q 'waiting for it' <<<"$out" || fail "does not say it waits while $lock is held: $out"
done

echo "deps.sh: ok"
