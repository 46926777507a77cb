#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program started from a terminal and from the file manager's "Open With" (the desktop entry's Exec
# line run by GIO): --help, --version and an unknown option answered without a window; a photo, a
# folder with a subfolder and a missing path opened, the photos listed in the order given (the list
# saved with Ctrl+S), one box for the missing path, and the first photo shown with its name in the name
# field.
# Usage: open_from_the_command_line.sh path/to/dax-photo-zazoruv path/to/dax-photo-zazoruv.desktop
set -euo pipefail
program=$1
desktop_entry=$2
caption='^Dax Photo Zazoruv$'

failure_shot=dax-e2e-command-line-failure.png
display_base=370
source "$(dirname "$0")/session.sh"

# --help and --version print on standard output and end at once, with no display to open a window on.
out=$(env -u DISPLAY LC_ALL=C.UTF-8 "$program" --help) || fail "--help ended with status $?"
grep -q '^Usage:' <<<"$out" || fail "--help printed no usage line: $out"
grep -q -- '--version' <<<"$out" || fail "--help does not list --version: $out"
grep -q 'PHOTO|FOLDER' <<<"$out" || fail "--help does not say what the arguments are: $out"
out=$(env -u DISPLAY LC_ALL=C.UTF-8 "$program" --version) || fail "--version ended with status $?"
[ "$(head -n 1 <<<"$out")" = "dax-photo-zazoruv (Dax Photo Zazoruv) 1.0" ] || fail "--version printed: $out"
grep -q '^Copyright' <<<"$out" || fail "--version printed no copyright line: $out"
# An option the program does not know: said on standard error, nothing on standard output, status 2.
status=0
env -u DISPLAY LC_ALL=C.UTF-8 "$program" --frobnicate >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with status $status"
[ ! -s "$work/out" ] || fail "an unknown option printed on standard output: $(cat "$work/out")"
grep -q -- '--frobnicate' "$work/err" || fail "the complaint does not name the option: $(cat "$work/err")"
grep -q -- '--help' "$work/err" || fail "the complaint does not point at --help: $(cat "$work/err")"

open_display
mkdir -p "$HOME/.local/share" "$work/fotos/trip" "$work/fotos/trip/later" "$work/bin"
convert -size 64x48 xc:red "$work/fotos/single.png"
convert -size 64x48 xc:green "$work/fotos/trip/IMG_10.jpg"
convert -size 64x48 xc:blue "$work/fotos/trip/IMG_9.png"
echo "not a photo" > "$work/fotos/trip/notes.txt"
convert -size 64x48 xc:white "$work/fotos/trip/later/deeper.png"
mkdir -p "$work/fotos/trip/.thumbnails"
convert -size 64x48 xc:white "$work/fotos/trip/.thumbnails/IMG_9.png"
missing="$work/fotos/gone.jpg"

# The desktop entry starts the program by name, as an installed one is found.
ln -s "$program" "$work/bin/dax-photo-zazoruv"
PATH="$work/bin:$PATH" gio launch "$desktop_entry" "$work/fotos/single.png" "$work/fotos/trip" "$missing" \
  2> "$work/stderr" || fail "gio could not launch the desktop entry"
wait_until "the main window" has_window "$caption"
pid=$(xdotool getwindowpid "$(visible_windows "$caption" | head -n 1)")

# One box, over the main window, for the missing path; the photos are in the list behind it.
wait_until "the box about the missing path" count_windows "$caption" 2
focus "$caption"
xdotool key Return
wait_until "the box to close" count_windows "$caption" 1
focus "$caption"
# No second box: the path is reported once.
count_windows "$caption" 1 || fail "a second box came up"

# The first photo came up ready for a name: typed at once, without Ctrl+A, it renames single.png. A
# photo is renamed only once it is on screen, and on a busy machine the box may come before it.
wait_until "single.png on screen" picture_is 255 0 0
xdotool type --delay 5 "first"
xdotool key Return
wait_until "the rename of the first photo" test -f "$work/fotos/first.png"

xdotool key ctrl+s
wait_until "the Save list dialog" has_window '^Save list$'
focus '^Save list$'
xdotool key ctrl+l
xdotool type --delay 5 "$work/list.txt"
xdotool key Return
wait_until "the list file" test -s "$work/list.txt"
expected=$(printf '%s\n' "$work/fotos/trip/IMG_9.png" "$work/fotos/trip/IMG_10.jpg" "$work/fotos/trip/later/deeper.png")
[ "$(cat "$work/list.txt")" = "$expected" ] || fail "the list holds: $(cat "$work/list.txt")"

kill -0 "$pid" || fail "the program ended"
if grep -E "CRITICAL|WARNING" "$work/stderr"; then fail "the toolkit complained"; fi
echo "PASS"
