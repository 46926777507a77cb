#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Files dragged from another program and dropped onto the built program, through the display server's
# own drag and drop: a folder (its subfolders too, hidden ones left out) and a photo onto the list, then
# a photo onto the picture. The order of the list is read back by saving it with Ctrl+S.
# Usage: drop_onto_the_window.sh path/to/dax-photo-zazoruv path/to/drag_source
set -euo pipefail
program=$1
drag_source=$2
caption='^Dax Photo Zazoruv$'

failure_shot=dax-e2e-drop-failure.png
display_base=350
source "$(dirname "$0")/session.sh"
uri() { printf 'file://%s' "$1"; }

# Drags the given addresses from the drag source to the point x y of the main window, as a copy or,
# holding Shift, as a move; each step waits for the drag source to tell it is done. The program must
# take copies and refuse moves, which would let the drag source delete the files.
drag_to() {
  local how=$1 x=$2 y=$3; shift 3
  local modifier=() answer=accepted outcome="dropped copy"
  if [ "$how" = move ]; then modifier=(keydown shift); answer=refused; outcome=failed; fi
  "$drag_source" "$@" > "$work/drag" 2>> "$work/stderr" &
  source_pid=$!
  wait_until "the drag source" has_window '^Drag source$'
  local main
  main=$(visible_windows "$caption" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove 100 100 "${modifier[@]}" mousedown 1 mousemove 130 130
  wait_until "the drag to begin" grep -qx begun "$work/drag"
  xdotool mousemove $((X + x)) $((Y + y))
  wait_until "the window's answer" grep -qx 'accepted\|refused' "$work/drag"
  grep -qx "$answer" "$work/drag" || fail "a $how was $(grep -x 'accepted\|refused' "$work/drag" | head -1)"
  xdotool mouseup 1
  [ "$how" = move ] && xdotool keyup shift
  wait_until "the drop to end" grep -qx 'dropped.*\|failed' "$work/drag"
  wait "$source_pid" || fail "the drag source failed"
  source_pid=
  grep -qx "$outcome" "$work/drag" || fail "the $how ended as: $(tail -1 "$work/drag")"
}

# The list as the program holds it, saved through Ctrl+S.
saved_list() {
  rm -f "$work/saved.txt"
  focus "$caption"
  xdotool key ctrl+s
  wait_until "the Save list dialog" has_window '^Save list$'
  focus '^Save list$'
  xdotool key ctrl+l ctrl+a
  xdotool type --delay 5 "$work/saved.txt"
  xdotool key Return
  wait_until "the Save list dialog to close" no_window '^Save list$'
  wait_until "the saved list" test -s "$work/saved.txt"
  cat "$work/saved.txt"
}

open_display
mkdir -p "$HOME/.local/share" "$work/trip/Later" "$work/trip/.thumbnails" "$work/more"
for name in IMG_10.JPG IMG_9.jpg IMG_1.png Later/IMG_2.jpg .thumbnails/IMG_1.png; do
  convert -size 64x48 xc:red "$work/trip/$name"
done
echo "not a photo" > "$work/trip/notes.txt"
convert -size 64x48 xc:blue "$work/more/beach.png"
convert -size 64x48 xc:green "$work/more/sea.jpg"

start_program

# Onto the list box (right side of the window), a folder and a photo from elsewhere.
drag_to copy 760 200 "$(uri "$work/trip")" "$(uri "$work/more/beach.png")"
expected=$(printf '%s\n' "$work/trip/IMG_1.png" "$work/trip/IMG_9.jpg" "$work/trip/IMG_10.JPG" \
  "$work/trip/Later/IMG_2.jpg" "$work/more/beach.png")
[ "$(saved_list)" = "$expected" ] || fail "list after the first drop: $(cat "$work/saved.txt")"

# Onto the picture, a photo already listed and a new one: only the new one comes in.
drag_to copy 300 250 "$(uri "$work/trip/IMG_9.jpg")" "$(uri "$work/more/sea.jpg")"
expected=$(printf '%s\n' "$expected" "$work/more/sea.jpg")
[ "$(saved_list)" = "$expected" ] || fail "list after the second drop: $(cat "$work/saved.txt")"

# Asked for a move, the window says no and the list stays as it was.
drag_to move 760 300 "$(uri "$work/more")"
[ "$(saved_list)" = "$expected" ] || fail "list after a move: $(cat "$work/saved.txt")"

[ -e "$work/more/sea.jpg" ] && [ -e "$work/trip/IMG_9.jpg" ] || fail "a dropped file is gone"
kill -0 "$pid" || fail "the program ended"
if grep -E "CRITICAL|WARNING" "$work/stderr"; then fail "the toolkit complained"; fi
echo "PASS"
