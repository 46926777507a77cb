#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every text marked for translation in the sources and the desktop entry has its translation in every
# language's .po, none of them fuzzy, and each .po builds with msgfmt's checks (format directives alike).
# Usage: translations_complete.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
template=$(mktemp --suffix=.pot)
trap 'rm -f "$template"' EXIT
UPDATE_PO=no "$source_dir/po/update.sh" "$template"
status=0
for language in $(grep -v '^#' "$source_dir/po/LINGUAS"); do
    po="$source_dir/po/$language.po"
    if ! msgcmp "$po" "$template"; then
        echo "FAIL: $language.po lacks translations; run po/update.sh and translate what it marks" >&2
        status=1
    fi
    msgfmt --check -o /dev/null "$po" || status=1
    if msgattrib --only-fuzzy "$po" | grep -q '^msgid'; then
        echo "FAIL: $language.po has fuzzy translations:" >&2
        msgattrib --only-fuzzy "$po" >&2
        status=1
    fi
done
exit $status
