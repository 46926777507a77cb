#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A crash as a user meets it, with the built program on a virtual display of its own: three photos
# renamed, the program killed, started again; Ctrl+Z three times takes the three renames back from
# the journal and the photos stand in the list again; Ctrl+Shift+Z renames the last one again.
# Usage: crash_and_undo_after_restart.sh path/to/dax-photo-zazoruv
set -euo pipefail
program=$1
caption='^Dax Photo Zazoruv$'

failure_shot=dax-e2e-crash-failure.png
display_base=370
source "$(dirname "$0")/session.sh"

open_display
unset XDG_STATE_HOME
mkdir -p "$HOME/.local/share" "$work/fotos"
for n in 1 2 3 4; do convert -size 64x48 "xc:rgb($((n * 60)),80,120)" "$work/fotos/IMG_000$n.png"; done

"$program" "$work/fotos/IMG_0001.png" "$work/fotos/IMG_0002.png" "$work/fotos/IMG_0003.png" \
  "$work/fotos/IMG_0004.png" 2> "$work/stderr" &
pid=$!
wait_until "the main window" main_window_shown
focus "$caption"
wait_until "IMG_0001 on screen" picture_is 60 80 120
# Opened from the command line, the first photo comes up ready for a name: typing replaces it.
xdotool type --delay 5 "a"
xdotool key Return
expect_files "IMG_0002.png IMG_0003.png IMG_0004.png a.png "
wait_until "IMG_0002 on screen" picture_is 120 80 120
xdotool type --delay 5 "b"
xdotool key Return
expect_files "IMG_0003.png IMG_0004.png a.png b.png "
wait_until "IMG_0003 on screen" picture_is 180 80 120
xdotool type --delay 5 "c"
xdotool key Return
expect_files "IMG_0004.png a.png b.png c.png "

# Killed without a chance to save anything.
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
[ -n "$(ls "$HOME/.local/state/dax-photo-zazoruv/" | grep '^journal-')" ] || fail "no journal in the state folder"

start_program
focus "$caption"
xdotool key ctrl+z
expect_files "IMG_0003.png IMG_0004.png a.png b.png "
wait_until "IMG_0003 on screen" picture_is 180 80 120
xdotool key ctrl+z
expect_files "IMG_0002.png IMG_0003.png IMG_0004.png a.png "
xdotool key ctrl+z
expect_files "IMG_0001.png IMG_0002.png IMG_0003.png IMG_0004.png "
wait_until "IMG_0001 on screen" picture_is 60 80 120

# The three stand in the list, in the order they were named.
xdotool key ctrl+s
wait_until "the Save list dialog" has_window '^Save list$'
focus '^Save list$'
xdotool key ctrl+l
xdotool type --delay 5 "$work/saved.txt"
xdotool key Return
wait_until "the Save list dialog to close" no_window '^Save list$'
wait_until "the saved list" test -s "$work/saved.txt"
[ "$(cat "$work/saved.txt")" = "$(printf '%s\n' "$work/fotos/IMG_0001.png" "$work/fotos/IMG_0002.png" \
  "$work/fotos/IMG_0003.png")" ] || fail "saved list: $(cat "$work/saved.txt")"

focus "$caption"
xdotool key ctrl+shift+z
expect_files "IMG_0002.png IMG_0003.png IMG_0004.png a.png "

if grep -E "CRITICAL|WARNING" "$work/stderr"; then fail "the toolkit complained"; fi
xdotool key ctrl+q
wait_until "the program to end" ended
wait "$pid" || fail "the program ended with status $?"
pid=
echo "PASS"
