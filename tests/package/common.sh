# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the package tests: the files an install must put in place, and a failure report.

# The program's own modules lie in the library folder of the machine's architecture.
camera_module=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dax-photo-zazoruv/camera-formats.so

# Every file the install tree holds, relative to the prefix; directories are not listed.
expected_files=(
    bin/dax-photo-zazoruv
    "$camera_module"
    share/applications/dax-photo-zazoruv.desktop
    share/metainfo/br.com.orvanto.daxphotozazoruv.metainfo.xml
    share/icons/hicolor/16x16/apps/dax-photo-zazoruv.png
    share/icons/hicolor/32x32/apps/dax-photo-zazoruv.png
    share/icons/hicolor/48x48/apps/dax-photo-zazoruv.png
    share/icons/hicolor/128x128/apps/dax-photo-zazoruv.png
    share/icons/hicolor/scalable/apps/dax-photo-zazoruv.svg
    share/locale/pt_BR/LC_MESSAGES/dax-photo-zazoruv.mo
    share/man/man1/dax-photo-zazoruv.1.gz
    share/doc/dax-photo-zazoruv/copyright
    share/doc/dax-photo-zazoruv/changelog.gz
)

# On a display, the failure report says what it showed: a screenshot and the windows by name.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        if import -window root "$PWD/package-failure.png" 2>/dev/null; then
            echo "screenshot: $PWD/package-failure.png" >&2
        fi
        echo "windows on the screen:" >&2
        xwininfo -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "' >&2 || true
    fi
    exit 1
}

# Installs the built project into a fresh folder under /usr; prints the folder.
install_into_temporary_root() {
    local build_dir=$1 root
    root=$(mktemp -d)
    DESTDIR="$root" cmake --install "$build_dir" --prefix /usr >/dev/null || fail "cmake --install failed"
    echo "$root"
}
