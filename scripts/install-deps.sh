#!/usr/bin/env bash
# Installs the Debian packages kalvora needs, when any is missing: with "run", what building and
# running the program need; with "test" (the default), also what the tests, benchmarks and fuzzers
# need.
set -euo pipefail
wanted=${1:-test}
case "$wanted" in run | test) ;; *) echo "usage: $0 [run|test]" >&2; exit 2 ;; esac
packages=(
  g++ cmake ninja-build pkg-config
  libsqlite3-dev libsdl2-dev libsdl2-ttf-dev libpng-dev libfontconfig-dev libx11-dev libxext-dev
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra
  xdg-utils  # the help page opens in the desktop's browser
)
if [ "$wanted" = test ]; then
  packages+=(
    libgtest-dev libbenchmark-dev
    libsdl2-image-dev  # the tests read and write PNGs with a decoder other than the program's
    fonts-wqy-microhei  # a font for Chinese names, which the device's families lack
    xvfb xdotool x11-utils openbox x11-xserver-utils  # X servers, input, a window manager, xrandr
    libxdamage-dev libxfixes-dev  # the screen updates' benchmark watches the X server's damage
    chromium  # the race report opened by a real browser
    desktop-file-utils appstream groff-base man-db dpkg-dev lintian  # the install and package tests
    locales
    clang libclang-rt-14-dev llvm  # the fuzzers: clang, libFuzzer and the sanitizers, readable stacks
  )
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi
[ "$wanted" = test ] || exit 0
# The run-time tests check number formatting under a German locale (decimal comma); without it
# they skip that check, so a failure here is not fatal.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  { "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen &&
    "${sudo_cmd[@]}" locale-gen; } || echo "Could not generate the de_DE.UTF-8 locale; its test will be skipped."
fi
