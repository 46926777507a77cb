#!/usr/bin/env bash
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

# Each bitmap icon has the size its folder promises.
for size in 16 32 48 128; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/dax-photo-zazoruv.png"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not ${size}x${size}"
done

desktop="$root/usr/share/applications/dax-photo-zazoruv.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused the desktop entry"
# The entry starts the installed program by name and shows the installed icon.
grep -qx 'Exec=dax-photo-zazoruv' "$desktop" || fail "Exec does not name the installed program"
grep -qx 'Icon=dax-photo-zazoruv' "$desktop" || fail "Icon does not name the installed icon"

metainfo="$root/usr/share/metainfo/br.com.orvanto.DaxPhotoZazoruv.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused the metainfo"
grep -q '<launchable type="desktop-id">dax-photo-zazoruv.desktop</launchable>' "$metainfo" \
    || fail "the metainfo does not point at the desktop entry"

echo "install tree: ok"
