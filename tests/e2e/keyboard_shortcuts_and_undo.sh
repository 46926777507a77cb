#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A keyboard user's session with the built program on a virtual display of its own: every menu shortcut,
# Page Up/Down and Alt+arrows from the name field, renames taken back with Ctrl+Z (names on disk and the
# list's order, saved with Ctrl+S), an undo refused when the old name is taken, F1, and Ctrl+Q.
# Usage: keyboard_shortcuts_and_undo.sh path/to/dax-photo-zazoruv
set -euo pipefail
program=$1
caption='^Dax Photo Zazoruv$'

failure_shot=dax-e2e-keys-failure.png
display_base=330
source "$(dirname "$0")/session.sh"

open_display

unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME/.local/share/applications" "$HOME/.config" "$work/fotos"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" > "%s/opened"\n' "$work" > "$work/browser"
chmod +x "$work/browser"
cat > "$HOME/.local/share/applications/address-recorder.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Address recorder
Exec=$work/browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
DESKTOP
printf '[Default Applications]\nx-scheme-handler/http=address-recorder.desktop\nx-scheme-handler/https=address-recorder.desktop\n' \
  > "$HOME/.config/mimeapps.list"

for n in 1 2 3 4; do convert -size 64x48 "xc:rgb($((n * 60)),80,120)" "$work/fotos/IMG_000$n.png"; done
printf '%s\n' "$work/fotos/IMG_0001.png" "$work/fotos/IMG_0002.png" "$work/fotos/IMG_0003.png" \
  "$work/fotos/IMG_0004.png" > "$work/list.txt"

start_program
focus "$caption"

# Ctrl+O opens "Add images"; Escape leaves it with nothing added.
xdotool key ctrl+o
wait_until "the Add images dialog" has_window '^Add images$'
focus '^Add images$'
xdotool key Escape
wait_until "the Add images dialog to close" no_window '^Add images$'
focus "$caption"

# Shift+Ctrl+O loads the list; IMG_0001 comes up in the name field.
xdotool key ctrl+shift+o
answer_dialog "Load list" "$work/list.txt"

# From the name field: to IMG_0002 and back and forth, each time with the name selected for typing.
xdotool key alt+Right alt+Right Page_Up
wait_until "IMG_0002 on screen" picture_is 120 80 120
xdotool type --delay 5 "b"
xdotool key Return
expect_files "IMG_0001.png IMG_0003.png IMG_0004.png b.png "
wait_until "IMG_0003 on screen" picture_is 180 80 120
xdotool type --delay 5 "c"
xdotool key Return
expect_files "IMG_0001.png IMG_0004.png b.png c.png "
xdotool key alt+Left Page_Down Page_Up
wait_until "IMG_0001 on screen" picture_is 60 80 120
xdotool type --delay 5 "a"
xdotool key Return
expect_files "IMG_0004.png a.png b.png c.png "

# Two renames taken back, newest first: the names on disk and the places in the list come back.
xdotool key ctrl+z
expect_files "IMG_0001.png IMG_0004.png b.png c.png "
xdotool key ctrl+z
expect_files "IMG_0001.png IMG_0003.png IMG_0004.png b.png "
xdotool key ctrl+s
answer_dialog "Save list" "$work/saved.txt"
wait_until "the saved list" test -s "$work/saved.txt"
[ "$(cat "$work/saved.txt")" = "$(printf '%s\n' "$work/fotos/IMG_0001.png" "$work/fotos/IMG_0003.png" \
  "$work/fotos/IMG_0004.png")" ] || fail "saved list: $(cat "$work/saved.txt")"

# The photo taken back is on screen: typing renames it as the first time would. A dialog came in
# between, and what an entry keeps selected when its window gets the focus back is GTK's affair, so
# the name is selected anew first (right after the undo it is selected; the window tests check that).
wait_until "IMG_0003 on screen again" picture_is 180 80 120
xdotool key ctrl+a
xdotool type --delay 5 "c"
xdotool key Return
expect_files "IMG_0001.png IMG_0004.png b.png c.png "

# Its old name is taken now: the undo is refused in a box and nothing changes on disk.
convert -size 8x8 xc:white "$work/fotos/IMG_0003.png"
before=$(cd "$work/fotos" && md5sum ./*)
xdotool key ctrl+z
wait_until "the refusal box" count_windows "$caption" 2
[ "$(cd "$work/fotos" && md5sum ./*)" = "$before" ] || fail "an undo refused changed the files"
xdotool key Return
wait_until "the box to close" count_windows "$caption" 1
focus "$caption"

# F1 hands the help page to the desktop's browser.
xdotool key F1
wait_until "the help page" test -s "$work/opened"
grep -q '/redirect/rivorororaajuda.php$' "$work/opened" || fail "opened: $(cat "$work/opened")"

if grep -E "CRITICAL|WARNING" "$work/stderr"; then fail "the toolkit complained"; fi
# Ctrl+Q ends the program.
xdotool key ctrl+q
wait_until "the program to end" ended
wait "$pid" || fail "the program ended with status $?"
pid=
echo "PASS"
