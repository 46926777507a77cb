#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Gathers every text marked for translation (core::tr and core::tr_mark in the sources, the desktop
# entry's fields, the lines of the instruction picture) into the template, and brings each language's .po up to it, keeping what is already
# translated. New and changed texts come out untranslated or fuzzy: translate them, then build.
# Usage: po/update.sh [TEMPLATE]   (TEMPLATE: where to write the template; a temporary file by default)
set -euo pipefail
cd "$(dirname "$0")/.."
template=${1:-}
keep=
if [ -z "$template" ]; then template=$(mktemp --suffix=.pot); keep=no; fi

xgettext --from-code=UTF-8 --keyword=tr --keyword=tr_mark --keyword=tr_n:1,2 --add-comments=TRANSLATORS: \
         --package-name=dax-photo-zazoruv --package-version=1.0 --msgid-bugs-address=contato@orvanto.com.br \
         --copyright-holder=Orvanto --sort-by-file -o "$template" \
         $(git ls-files 'app/*.cpp' 'app/*.h' 'core/*.cpp' 'core/*.h' 'picture/*.cpp' 'picture/*.h' 'ui/*.cpp' 'ui/*.h' 'data/*.desktop.in')
# The picture's texts, as resources/instructions.its picks them; the build draws the picture with
# their translations (resources/translated_picture.cpp).
xgettext --from-code=UTF-8 --its=resources/instructions.its --join-existing -o "$template" resources/instructions.svg

# Only when asked: the test checks the .po files against a fresh template and changes nothing.
if [ "${UPDATE_PO:-yes}" = yes ]; then
    for language in $(grep -v '^#' po/LINGUAS); do
        msgmerge --quiet --update --backup=none --no-fuzzy-matching "po/$language.po" "$template"
    done
fi
[ "$keep" = no ] && rm -f "$template"
exit 0
