#!/usr/bin/env bash
# Starts the built program, or says what is missing to start it.
set -euo pipefail
build_dir=$1
program="$build_dir/dax-photo-zazoruv"
if [ ! -x "$program" ]; then
  echo "Built the renaming core; the desktop window is not part of this build yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: start this from a desktop session, or under a virtual one:" >&2
  echo "  xvfb-run -a $program" >&2
  exit 1
fi
exec "$program"
