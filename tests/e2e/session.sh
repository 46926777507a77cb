# SPDX-License-Identifier: GPL-3.0-or-later
# What every end-to-end script needs: a scratch folder, a virtual display and a home of its own,
# waits bounded by the clock, and a clean end whatever happens. Sourced after setting failure_shot,
# the name of the screenshot kept on failure in the folder the test runs in, and display_base.
source "$(dirname "${BASH_SOURCE[0]}")/../display.sh"
work=$(mktemp -d /tmp/dax-e2e-XXXXXX)
xvfb_log=$work/xvfb.log
pid=
source_pid=
finish() {
  for started in $source_pid $pid; do kill "$started" 2>/dev/null || true; wait "$started" 2>/dev/null || true; done
  stop_display
  rm -rf "$work"
}
trap finish EXIT

# On failure, what the screen showed: a screenshot, the windows with their names and which one has
# the keyboard, and what the program wrote to its error output.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ] && [ -n "$xvfb" ]; then
    local shot="$PWD/${failure_shot:-dax-e2e-failure.png}"
    if import -window root "$shot" 2>/dev/null; then echo "screenshot: $shot" >&2; fi
    echo "windows on the screen:" >&2
    xwininfo -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "' >&2 || true
    echo "keyboard focus: $(xdotool getwindowfocus getwindowname 2>/dev/null || echo none)" >&2
    display_state >&2
    if [ -s "$xvfb_log" ]; then
      echo "the display server's messages:" >&2
      cat "$xvfb_log" >&2
    fi
  fi
  if [ -s "$work/stderr" ]; then
    echo "the program's error output:" >&2
    cat "$work/stderr" >&2
  fi
  exit 1
}

# Polls until the command succeeds, for up to a minute of the clock however busy the machine is.
wait_until() {
  local what=$1; shift
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for $what"
    sleep 0.05
  done
}
visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
count_windows() { [ "$(visible_windows "$1" | wc -l)" -eq "$2" ]; }
has_window() { [ -n "$(visible_windows "$1")" ]; }
no_window() { [ -z "$(visible_windows "$1")" ]; }
# The names in the session's photo folder, "$work/fotos", in C order, each followed by a space.
files_are() { [ "$(cd "$work/fotos" && LC_ALL=C ls | tr '\n' ' ')" = "$1" ]; }
expect_files() { wait_until "the files to be: $1 (now: $(cd "$work/fotos" && LC_ALL=C ls | tr '\n' ' '))" files_are "$1"; }
# Whether the program started last has ended.
ended() { ! kill -0 "$pid" 2>/dev/null; }
# Whether the picture view of the window named $caption shows the colour R G B near its top-left
# corner, within what JPEG changes: a user looks at the photo before typing its name, and a photo
# is renamed only once it is on screen.
picture_is() {
  local r g b
  read -r r g b <<< "$(import -window "$(visible_windows "$caption" | head -1)" -crop 1x1+20+40 -depth 8 txt:- \
    2> /dev/null | sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p')"
  [ -n "$b" ] && (( (r - $1) ** 2 <= 144 && (g - $2) ** 2 <= 144 && (b - $3) ** 2 <= 144 ))
}

# Starts the program (the script's $program) with its error output kept, and waits for its main
# window ($caption); a program that ends instead fails the test at once.
start_program() {
  "$program" 2> "$work/stderr" &
  pid=$!
  wait_until "the main window" main_window_shown
}
main_window_shown() {
  kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
  count_windows "$caption" 1
}

# The time of the last key or click the window's program has handled: GTK stamps it on the window
# (with no window manager, on the window itself) as it handles each one.
handled_time() { xprop -id "$1" _NET_WM_USER_TIME 2>/dev/null || true; }
# Presses Shift, which nothing here uses, and tells whether the program has handled a key since.
handled_a_key_since() {
  xdotool key shift
  [ "$(handled_time "$1")" != "$2" ]
}

# Gives the keyboard to the window with this name, and returns once its program has taken notice.
# Keys sent before it has are not lost, but the program looks at the keyboard when the focus comes
# and would take an Enter being pressed at that moment for one held down since before; so a key it
# has handled after the focus came is waited for.
focus() {
  local window
  window=$(visible_windows "$1" | head -1)
  [ -n "$window" ] || fail "no window named $1 to give the keyboard to"
  xdotool windowfocus --sync "$window"
  local before
  before=$(handled_time "$window")
  wait_until "the window $1 to handle a key" handled_a_key_since "$window" "$before"
}

# Types a path into the file dialog with this caption and confirms it; the keyboard goes back to
# the main window ($caption).
answer_dialog() {
  wait_until "the $1 dialog" has_window "^$1\$"
  focus "^$1\$"
  xdotool key ctrl+l
  xdotool type --delay 5 "$2"
  xdotool key Return
  wait_until "the $1 dialog to close" no_window "^$1\$"
  focus "$caption"
}

# A display of the script's own, from the range of numbers it keeps to (display_base, set before
# sourcing), and a home of its own, which keeps the file chooser's recent files untouched.
open_display() {
  start_display "$display_base" || fail "no virtual display could be started"
  export HOME="$work/home"
}
