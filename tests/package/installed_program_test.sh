#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the installed program with a photo under a window manager on the current X display, checks
# that its window comes up with the program icon and that the photo is read with the installed camera
# formats module, closes it as a user would and checks it ends cleanly.
# Usage (on a display of its own: tests/on_display.sh): installed_program_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/common.sh"

root=$(install_into_temporary_root "$1")
log=$(mktemp)
# A home of its own, laid out as a desktop's is, so the toolkit's own files (recently used
# documents) go there and not into the home of whoever runs the tests.
home=$(mktemp -d)
mkdir -p "$home/.local/share" "$home/.config" "$home/.cache"
wm_pid=""
trap 'rm -rf "$root" "$log" "$home"; [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true' EXIT

metacity --replace >/dev/null 2>&1 &
wm_pid=$!
# The window manager is up once its check window exists; only then is the program's window managed.
timeout 60 xdotool search --sync --name '^Metacity$' >/dev/null || fail "the window manager did not start"

convert -size 64x48 xc:orange "$home/photo.jpg"
# Started from a neutral folder, so nothing of the build tree is found by accident.
(cd / && HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" exec "$root/usr/bin/dax-photo-zazoruv" "$home/photo.jpg") >"$log" 2>&1 &
program_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Dax Photo Zazoruv$' | head -n 1)
[ -n "$window" ] || fail "no main window"

# The window carries the program icon in its four sizes.
icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[ "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (128 x 128) " ] \
    || fail "window icons are: '$icons'"

# Reading the photo's metadata loads the module.
module="$root/usr/$camera_module"
timeout 60 bash -c "until grep -qF '$module' /proc/$program_pid/maps; do sleep 0.1; done" \
    || fail "the installed program did not load $module"

# Closing through the window manager, once it has made the window the active one.
timeout 60 xdotool windowactivate --sync "$window" || fail "the window never became active"
xdotool key --clearmodifiers alt+F4
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$log")"
if grep -Eq 'CRITICAL|WARNING|ERROR' "$log"; then fail "the program complained: $(cat "$log")"; fi

echo "installed program: ok"
