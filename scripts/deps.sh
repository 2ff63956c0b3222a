#!/usr/bin/env bash
# Installs the Debian packages a step needs, and only when one is missing.
# (libqt6gui6 carries the JPEG and icon image plugins that pictures are read with.)
# Usage: scripts/deps.sh build|test|bench|fuzz ...
set -euo pipefail

build_pkgs=(cmake g++ make pkg-config qt6-base-dev qt6-multimedia-dev libqt6gui6
            libxcb1-dev libxcb-shape0-dev libfontconfig-dev fontconfig libicu-dev
            libgtest-dev libbenchmark-dev fonts-dejavu-core fonts-liberation qt6-wayland
            libfreetype-dev libharfbuzz-dev libarchive-dev)
test_pkgs=(git xvfb xauth x11-xserver-utils python3 python3-xlib python3-pyatspi gir1.2-atspi-2.0
           at-spi2-core dbus openbox trayer x11-utils xdotool imagemagick xcompmgr
           weston xwayland dpkg-dev desktop-file-utils appstream poppler-utils)
bench_pkgs=(python3-fonttools fonts-wqy-microhei python3 xvfb python3-xlib openbox trayer xdotool dbus at-spi2-core)
fuzz_pkgs=(clang-14 libclang-rt-14-dev)

wanted=()
for group in "$@"; do
  case "$group" in
    build) wanted+=("${build_pkgs[@]}") ;;
    test)  wanted+=("${test_pkgs[@]}" "${bench_pkgs[@]}") ;;
    bench) wanted+=("${bench_pkgs[@]}") ;;
    fuzz)  wanted+=("${fuzz_pkgs[@]}") ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
