#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built program on the desktop, or says what is needed to start it.
# Usage: scripts/run.sh [build folder]   (make run passes build/default)
set -euo pipefail
build_dir=${1:-build/default}
program="$build_dir/dax-photo-zazoruv"

if [ ! -x "$program" ]; then
  echo "The program is not built yet: run 'make run' (or 'make build') from the top folder." >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ]; then
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "This desktop offers Wayland only; the program needs X11. Enable XWayland and try again." >&2
  else
    cat >&2 <<MSG
No display found, so there is nowhere to show the window.
  - On a desktop: run 'make run' from a terminal opened inside the desktop session.
  - Over SSH: connect with 'ssh -X' (or -Y) so the window opens on your own screen.
  - On a machine without a screen: run it on a virtual display, unseen,
      xvfb-run -a -s "-screen 0 1600x1200x24" $program
    and look at it with a screenshot taken on that display (import -window root shot.png).
MSG
  fi
  exit 1
fi

echo "Starting Dax Photo Zazoruv on display $DISPLAY."
exec "$program"
