#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, on Debian, the packages this project needs that are not there yet.
# Usage: scripts/deps.sh build|test|bench|package
set -euo pipefail

# librsvg2-common and fonts-dejavu-core: gdk-pixbuf's SVG reader and the font with which the build
# draws the translated instruction pictures.
build_pkgs=(build-essential cmake pkg-config libgtkmm-2.4-dev gettext libpng-dev libjpeg62-turbo-dev libexiv2-dev libraw-dev
            librsvg2-common fonts-dejavu-core heif-gdk-pixbuf libavif-gdk-pixbuf webp-pixbuf-loader)
# libclang-rt-dev: the sanitizer and fuzzer runtimes of whichever clang Debian installs as clang.
test_pkgs=(googletest libgtest-dev xvfb xdotool x11-utils imagemagick metacity
           clang libclang-rt-dev clang-tidy cppcheck exfat-fuse exfatprogs
           desktop-file-utils appstream dpkg-dev lintian man-db locales libglib2.0-bin
           libheif-examples libavif-bin webp libimage-exiftool-perl)
# The durability benchmark formats an exFAT card image and mounts it with FUSE.
bench_pkgs=(xvfb xdotool imagemagick libheif-examples exfat-fuse exfatprogs)
package_pkgs=(dpkg-dev)

wanted=("${build_pkgs[@]}")
case "${1:-build}" in
  build) ;;
  test) wanted+=("${test_pkgs[@]}") ;;
  bench) wanted+=("${bench_pkgs[@]}") ;;
  package) wanted+=("${package_pkgs[@]}") ;;
  *) echo "usage: $0 build|test|bench|package" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# True while another program holds one of the package manager's locks: its process then has a line
# in /proc/locks with the lock file's device and inode.
lock_held() {
  local lock device inode id
  for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock; do
    read -r device inode < <(stat -c '%D %i' "$lock" 2>/dev/null) || continue
    # As /proc/locks writes it: the device's major and minor number in hex, and the inode.
    device=$((16#$device))
    id=$(printf '%02x:%02x:%s' $(((device >> 8) & 0xfff)) $(((device & 0xff) | ((device >> 12) & 0xfff00))) "$inode")
    awk -v id="$id" '$6 == id { found = 1 } END { exit !found }' /proc/locks 2>/dev/null && return 0
  done
  return 1
}

# While another program installs or updates (the desktop's updater, another build), apt-get waits
# for its lock, up to five minutes, instead of failing at once.
apt_get() {
  if lock_held; then
    echo "Another program is using the package manager: waiting for it to finish (up to 5 minutes)."
  fi
  $sudo apt-get -o DPkg::Lock::Timeout=300 "$@"
}

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
