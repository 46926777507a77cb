#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the project into a temporary root and checks that the program, its desktop entry, its
# AppStream metainfo and its icons are where a desktop looks for them, and that the validators pass.
# Usage: install_tree_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/common.sh"

root=$(install_into_temporary_root "$1")
trap 'rm -rf "$root"' EXIT

actual=$(cd "$root/usr" && find . -type f -o -type l | sed 's|^\./||' | sort)
expected=$(printf '%s\n' "${expected_files[@]}" | sort)
[ "$actual" = "$expected" ] || fail "installed files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$actual") || true)"

[ -x "$root/usr/bin/dax-photo-zazoruv" ] || fail "the program is not executable"
unresolved=$(ldd "$root/usr/$camera_module" | grep 'not found' || true)
[ -z "$unresolved" ] || fail "the camera formats module needs libraries that are not there: $unresolved"

# Each bitmap icon has the size its folder promises.
for size in 16 32 48 128; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/dax-photo-zazoruv.png"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not ${size}x${size}"
done

desktop="$root/usr/share/applications/dax-photo-zazoruv.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused the desktop entry"
# The entry starts the installed program by name with the files it is given, and shows the installed icon.
grep -qx 'Exec=dax-photo-zazoruv %F' "$desktop" || fail "Exec does not start the installed program with files"
grep -qx 'Icon=dax-photo-zazoruv' "$desktop" || fail "Icon does not name the installed icon"
grep -q '^Comment\[pt_BR\]=' "$desktop" || fail "the desktop entry has no Portuguese comment"
# Once installed, the desktop offers the program for photos of every kind it shows, and for folders.
# The desktop's MIME cache is rebuilt as the package manager's trigger rebuilds it after an install;
# GIO lists only programs it finds on the PATH.
update-desktop-database "$root/usr/share/applications"
for type in image/jpeg image/png image/heic image/webp image/x-canon-cr2 image/x-adobe-dng inode/directory; do
    offered=$(PATH="$root/usr/bin:$PATH" XDG_DATA_DIRS="$root/usr/share" XDG_DATA_HOME="$root/nowhere" gio mime "$type")
    grep -q 'dax-photo-zazoruv.desktop' <<<"$offered" || fail "the program is not offered for $type: $offered"
done

# The manual page is found and reads without a complaint from the formatter.
manual="$root/usr/share/man/man1/dax-photo-zazoruv.1.gz"
complaints=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null) || fail "man could not show the page"
[ -z "$complaints" ] || fail "the manual page has faults: $complaints"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$manual" 2>/dev/null | grep -q -- '--version' || fail "the manual page does not list --version"

metainfo="$root/usr/share/metainfo/br.com.orvanto.daxphotozazoruv.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli refused the metainfo"
# Even the pedantic remarks are none.
remarks=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1 | grep -E '^[EWIP]: ' || true)
[ -z "$remarks" ] || fail "appstreamcli remarks on the metainfo: $remarks"
grep -q '<launchable type="desktop-id">dax-photo-zazoruv.desktop</launchable>' "$metainfo" \
    || fail "the metainfo does not point at the desktop entry"

echo "install tree: ok"
