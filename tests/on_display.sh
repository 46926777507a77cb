#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a virtual X display of its own and ends the display after it.
# Usage: on_display.sh FIRST_DISPLAY_NUMBER COMMAND [ARGUMENT...]
set -euo pipefail
source "$(dirname "$0")/display.sh"
start_display "$1"
shift
trap stop_display EXIT
"$@"
