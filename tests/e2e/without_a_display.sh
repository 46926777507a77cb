#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started where there is no desktop, the program says so in one line on standard error, in the
# user's language, and ends with status 1: DISPLAY not set, or set to a display that is not there.
# Nothing is written to the state folder on the way.
# Usage: without_a_display.sh path/to/dax-photo-zazoruv
set -euo pipefail
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"

# A display number no server has: its socket and lock file are absent.
absent=:999
while [ -e "/tmp/.X11-unix/X${absent#:}" ] || [ -e "/tmp/.X${absent#:}-lock" ]; do absent=:$((${absent#:} + 1)); done

check() {
    local what=$1 expected=$2 status=0
    shift 2
    "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "$what: ended with status $status"
    [ ! -s "$work/out" ] || fail "$what: printed on standard output: $(cat "$work/out")"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: not one line on standard error: $(cat "$work/err")"
    [ "$(cat "$work/err")" = "$expected" ] || fail "$what: said '$(cat "$work/err")', not '$expected'"
}

check "no DISPLAY" "dax-photo-zazoruv: needs a desktop (an X11 display), and DISPLAY is not set." \
    env -u DISPLAY LC_ALL=C.UTF-8 "$program" photo.jpg
check "empty DISPLAY" "dax-photo-zazoruv: needs a desktop (an X11 display), and DISPLAY is not set." \
    env DISPLAY= LC_ALL=C.UTF-8 "$program"
check "absent display" "dax-photo-zazoruv: needs a desktop (an X11 display), and the display $absent cannot be opened." \
    env DISPLAY="$absent" LC_ALL=C.UTF-8 "$program"
check "absent display named by --display" \
    "dax-photo-zazoruv: needs a desktop (an X11 display), and the display $absent cannot be opened." \
    env -u DISPLAY LC_ALL=C.UTF-8 "$program" --display="$absent"
# The Portuguese locale is made by the test fixture portuguese_locale.
check "no DISPLAY, in Portuguese" \
    "dax-photo-zazoruv: precisa de uma área de trabalho (uma tela X11), e DISPLAY não está definida." \
    env -u DISPLAY LC_ALL=pt_BR.UTF-8 "$program"
[ ! -e "$work/state" ] || fail "the state folder was written: $(find "$work/state")"

echo "without a display: ok"
