#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A user's session with the built program on a virtual display of its own: load a list through
# "Load list...", type names and press Enter, and find the renamed files on disk and "Done:)" at the end.
# Usage: rename_through_the_window.sh path/to/dax-photo-zazoruv
set -euo pipefail
program=$1
caption='^Dax Photo Zazoruv$'

failure_shot=dax-e2e-failure.png
display_base=310
source "$(dirname "$0")/session.sh"
files_are() { [ "$(cd "$work/fotos" && LC_ALL=C ls | tr '\n' ' ')" = "$1" ]; }

open_display

mkdir -p "$HOME/.local/share" "$work/fotos"
convert -size 64x48 xc:red "$work/fotos/IMG_0001.JPG"
convert -size 48x64 xc:green "$work/fotos/IMG_0002.png"
convert -size 64x48 xc:blue "$work/fotos/IMG_0003.png"
printf '%s\n' "$work/fotos/IMG_0001.JPG" "$work/fotos/IMG_0002.png" "$work/fotos/IMG_0003.png" > "$work/list.txt"

start_program
focus "$caption"

# List > Load list... from the keyboard: F10 opens the menu bar on "List".
xdotool key F10 Down Down Down Return
wait_until "the Load list dialog" has_window '^Load list$'
focus '^Load list$'
xdotool key ctrl+l
xdotool type --delay 5 "$work/list.txt"
xdotool key Return
wait_until "the dialog to close" no_window '^Load list$'

# The first photo comes up ready for a name: its whole name selected, the focus in the name field,
# as every photo after it.
focus "$caption"
wait_until "the red photo" picture_is 255 0 0
xdotool type --delay 5 "dia de sol"
xdotool key Return
wait_until "the first rename" files_are "IMG_0002.png IMG_0003.png dia_de_sol.JPG "
wait_until "the green photo" picture_is 0 128 0
xdotool type --delay 5 "praia"
xdotool key Return
wait_until "the blue photo" picture_is 0 0 255
xdotool type --delay 5 "praia"
xdotool key Return

wait_until "the Done:) box" count_windows "$caption" 2
files_are "dia_de_sol.JPG praia.png praia_1.png " || fail "files on disk: $(ls "$work/fotos")"
kill -0 "$pid" || fail "the program ended"
if grep -E "CRITICAL|WARNING" "$work/stderr"; then fail "the toolkit complained"; fi
echo "PASS"
