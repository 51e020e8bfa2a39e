#!/usr/bin/env bash
# Installs the Debian packages kalvora needs to build, run and test, when any is missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  libsqlite3-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev libx11-dev
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra
  fonts-wqy-microhei  # the tests: a font for Chinese names, which the device's families lack
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils xdg-utils openbox x11-xserver-utils  # X servers, input, a window manager, xrandr
  chromium  # the tests: the race report opened by a real browser
  desktop-file-utils appstream groff-base man-db dpkg-dev lintian  # the install and package tests
  locales
  clang libclang-rt-14-dev llvm  # the fuzzers: clang, libFuzzer and the sanitizers, readable stacks
)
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
# The run-time tests check number formatting under a German locale (decimal comma); without it
# they skip that check, so a failure here is not fatal.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  { "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen &&
    "${sudo_cmd[@]}" locale-gen; } || echo "Could not generate the de_DE.UTF-8 locale; its test will be skipped."
fi
