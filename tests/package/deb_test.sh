#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack and checks its control fields and its contents.
# Usage: deb_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/common.sh"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$1/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || fail "cpack failed: $(cat "$out/cpack.log")"
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = dax-photo-zazoruv ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Version)" ] || fail "no Version"
field Maintainer | grep -Eq '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer is '$(field Maintainer)'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
description=$(field Description)
[ "$(echo "$description" | wc -l)" -gt 1 ] || fail "no long description"
if echo "$description" | awk 'length > 80 { found = 1 } END { exit !found }'; then
    fail "description lines longer than 80 characters"
fi

# The dependencies come from the program's own libraries (the toolkit, its C++ wrappers, the RAW
# and metadata readers, libc) and the picture readers gdk-pixbuf loads for HEIC, AVIF and WebP.
depends=$(field Depends)
depended_on=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for library in libgtk2.0-0 libgtkmm-2.4-1v5 libglibmm-2.4-1v5 libgdk-pixbuf-2.0-0 libc6 libstdc++6 libraw20 \
               libexiv2-27 heif-gdk-pixbuf libavif-gdk-pixbuf webp-pixbuf-loader; do
    echo "$depended_on" | grep -qxF "$library" || fail "Depends lacks $library: $depends"
done

# Exactly the files of the install tree, under /usr, owned by root.
listing=$(dpkg-deb --contents "$deb")
actual=$(echo "$listing" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected=$(printf './usr/%s\n' "${expected_files[@]}" | sort)
[ "$actual" = "$expected" ] || fail "package files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$actual") || true)"
if echo "$listing" | awk '$2 != "root/root" { found = 1 } END { exit !found }'; then
    fail "files not owned by root:
$listing"
fi

# The licence, in Debian's machine-readable form: the program under the GNU GPL 3 or later.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/dax-photo-zazoruv/copyright)
head -n 1 <<<"$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in the machine-readable format"
grep -Eq '^License: GPL-3.0-or-later$' <<<"$copyright" || fail "the copyright file names no GPL-3.0-or-later"
grep -qi 'proprietary\|all rights reserved' <<<"$copyright" && fail "the copyright file still says proprietary"

# Debian's own checker: no error and no warning, every one of them shown. Pedantic and informational
# remarks are not faults.
lintian_output=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) \
    || fail "lintian:
$lintian_output"
if echo "$lintian_output" | grep -E '^[EW]: '; then fail "lintian:
$lintian_output"; fi

echo "debian package: ok"
