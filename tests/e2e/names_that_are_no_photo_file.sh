#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A list file naming things that are no photo files, with the built program on a virtual display of
# its own: a named pipe, /dev/zero behind a .tif link and a folder named like a photo. Each gets an
# "Ops..." box while the photo before it stays on screen, the photo after them comes, and Ctrl+Q
# ends the program: no picture reader waits on them (before, both waited in open() on the pipe for
# a writer, and quitting waited for them).
# Usage: names_that_are_no_photo_file.sh path/to/dax-photo-zazoruv
set -euo pipefail
program=$1
caption='^Dax Photo Zazoruv$'
box='^Ops\.\.\.$'

failure_shot=dax-e2e-no-photo-file-failure.png
display_base=290
source "$(dirname "$0")/session.sh"

open_display
# The file dialog records the list it opened among the recent files of this home.
mkdir -p "$HOME/.local/share" "$work/fotos"
convert -size 64x48 "xc:rgb(200,40,40)" "$work/fotos/first.png"
convert -size 64x48 "xc:rgb(40,40,200)" "$work/fotos/last.png"
mkfifo "$work/fotos/pipe.jpg"
ln -s /dev/zero "$work/fotos/zero.tif"
mkdir "$work/fotos/folder.jpg"
printf '%s\n' "$work/fotos/first.png" "$work/fotos/pipe.jpg" "$work/fotos/zero.tif" "$work/fotos/folder.jpg" \
  "$work/fotos/last.png" > "$work/list.txt"

start_program
focus "$caption"
xdotool key ctrl+shift+o
answer_dialog "Load list" "$work/list.txt"
wait_until "the first photo on screen" picture_is 200 40 40

# Page Down to each in turn: a box says what it is, and the first photo's picture is gone from the
# screen: the view never shows another photo beside this one's name.
for name in pipe.jpg zero.tif folder.jpg; do
  xdotool key Page_Down
  wait_until "the box about $name" has_window "$box"
  focus "$box"
  xdotool key Return
  wait_until "the box about $name to close" no_window "$box"
  focus "$caption"
  picture_is 200 40 40 && fail "the first photo is still on screen beside $name"
done
xdotool key Page_Down
wait_until "the last photo on screen" picture_is 40 40 200

if grep -E "CRITICAL|WARNING" "$work/stderr"; then fail "the toolkit complained"; fi
xdotool key ctrl+q
wait_until "the program to end" ended
wait "$pid" || fail "the program ended with status $?"
pid=
echo "PASS"
