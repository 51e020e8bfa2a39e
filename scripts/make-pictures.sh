#!/usr/bin/env bash
# Takes the read-me's pictures (docs/*.png) from an X server of their own, as the desktop shows
# them, each checked against the device's own picture: a race timed in real time, about two
# minutes. Then the race report as a browser shows it, and the controls' picture, drawn in a real
# window and read back from the X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >/dev/null
[ -d build ] || cmake --preset default >/dev/null
cmake --build --preset default --target test_e2e_screen test_sdl_display test_report_browser >/dev/null
docs=$PWD/docs
(cd build/tests && KALVORA_PICTURES_DIR=$docs ./test_e2e_screen --gtest_filter='ReadmePictures.*')
(cd build/tests && KALVORA_PICTURES_DIR=$docs ./test_report_browser >/dev/null)
(cd build/tests && ./test_sdl_display --gtest_filter='Zooms/AllControls.*/zoom1' >/dev/null)
cp build/tests/screenshots/controls.png "$docs/controls.png"
echo "pictures written to $docs"
