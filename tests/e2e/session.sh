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

# Polls, a bounded number of times, until the command succeeds.
wait_until() {
  local what=$1; shift
  for _ in $(seq 200); do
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

# The server picks a free display number itself and writes it once it accepts clients, so tests
# started side by side never race for one. A home of its own keeps the file chooser's list of
# recent files neither read nor changed.
start_display() {
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
  xvfb=$!
  wait_until "the virtual display" grep -q . "$work/display"
  export DISPLAY=":$(head -1 "$work/display")"
  export HOME="$work/home"
}
