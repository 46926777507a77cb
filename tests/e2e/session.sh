# What every end-to-end script needs: a scratch folder, a virtual display and a home of its own,
# bounded waits, and a clean end whatever happens. Sourced after setting failure_shot, the name of
# the screenshot kept on failure in $TMPDIR.
work=$(mktemp -d /tmp/dax-e2e-XXXXXX)
pid=
source_pid=
xvfb=
finish() {
  for started in $source_pid $pid $xvfb; do kill "$started" 2>/dev/null || true; wait "$started" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT

# On failure the screen is kept for a look.
fail() {
  echo "FAIL: $*" >&2
  import -window root "${TMPDIR:-/tmp}/${failure_shot:-dax-e2e-failure.png}" 2>/dev/null || true
  cat "$work/stderr" >&2 2>/dev/null || true
  exit 1
}

# Polls, a bounded number of times (up to half a minute on a busy machine), until the command succeeds.
wait_until() {
  local what=$1; shift
  for _ in $(seq 600); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for $what"
}
visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
count_windows() { [ "$(visible_windows "$1" | wc -l)" -eq "$2" ]; }
has_window() { [ -n "$(visible_windows "$1")" ]; }
no_window() { [ -z "$(visible_windows "$1")" ]; }
focus() { xdotool windowfocus --sync "$(visible_windows "$1" | head -1)"; }

# Each script keeps to its own range of display numbers (display_base, set before sourcing; the
# window tests and the package test start theirs at 200 and 250), so tests run side by side never
# meet, and a server still shutting down never removes the socket of a new one that took the
# number it had just freed. A home of its own keeps the file chooser's recent files untouched.
start_display() {
  local n
  for n in $(seq "${display_base:-300}" $((${display_base:-300} + 15))); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp 2> /dev/null &
    xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 200); do
      kill -0 "$xvfb" 2>/dev/null || break
      if xdotool getdisplaygeometry > /dev/null 2>&1; then
        export HOME="$work/home"
        return 0
      fi
      sleep 0.05
    done
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=
  done
  fail "no virtual display could be started"
}
