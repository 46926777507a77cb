#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, on Debian, the packages this project needs that are not there yet.
# Usage: scripts/deps.sh build|test|bench|package
set -euo pipefail

build_pkgs=(build-essential cmake pkg-config libgtkmm-2.4-dev gettext libpng-dev libjpeg62-turbo-dev libexiv2-dev libraw-dev
            heif-gdk-pixbuf libavif-gdk-pixbuf webp-pixbuf-loader)
test_pkgs=(googletest libgtest-dev xvfb xauth xdotool x11-apps x11-utils imagemagick metacity
           clang libclang-rt-14-dev clang-tidy cppcheck dosfstools mtools exfat-fuse exfatprogs
           desktop-file-utils appstream dpkg-dev fakeroot lintian man-db locales libglib2.0-bin
           libheif-examples libavif-bin webp libimage-exiftool-perl)
bench_pkgs=(xvfb xauth xdotool imagemagick libheif-examples)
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

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
