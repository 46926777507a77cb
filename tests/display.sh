# SPDX-License-Identifier: GPL-3.0-or-later
# A virtual X display of the caller's own, for tests run side by side with others on one machine
# (other build trees' tests among them). Sourced; start_display sets DISPLAY and xvfb, the server's
# process id, and stop_display ends it. The server's messages go to xvfb_log when it is set.
#
# Each caller keeps to its own range of display numbers (the window tests from 200, the package
# test from 250, the end-to-end scripts from 290, 310, 330, 350 and 370, the benchmarks from 400),
# so a server still shutting down never removes the socket of a new one that took the number it had
# just freed. A number is ours only when its lock file names our server: two tests that found the
# same number free at the same moment would otherwise both take the one server that won it.
xvfb=
start_display() {
  local first=$1 n
  for n in $(seq "$first" $((first + 15))); do
    [ -e "/tmp/.X$n-lock" ] && continue
    # Without -noreset the server starts over when its last client leaves: the probe below is
    # often the last, and a program connecting while it starts over finds no display.
    Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp -noreset 2> "${xvfb_log:-/dev/null}" &
    xvfb=$!
    local deadline=$((SECONDS + 60))
    while kill -0 "$xvfb" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
      if [ "$({ tr -d ' \n' < "/tmp/.X$n-lock"; } 2>/dev/null)" = "$xvfb" ] &&
         DISPLAY=":$n" xdotool getdisplaygeometry > /dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.05
    done
    stop_display
  done
  echo "no virtual display could be started from :$first on" >&2
  return 1
}
# One line on the display's state, for failure reports.
display_state() {
  local alive=gone
  [ -n "$xvfb" ] && kill -0 "$xvfb" 2>/dev/null && alive=running
  echo "display ${DISPLAY:-none}: server $xvfb $alive, lock names $({ tr -d ' \n' < "/tmp/.X${DISPLAY#:}-lock"; } 2>/dev/null || echo nobody)"
}
stop_display() {
  [ -n "$xvfb" ] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
}
