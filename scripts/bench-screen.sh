#!/usr/bin/env bash
# The screen's cost under Xvfb: CPU of the program and of the X server over a run (default 30 s),
# idle and with the running-time displays changing every 10 ms. Needs a built tree (build/).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
program=${KALVORA_BUILD_DIR:-build}/bench/kalvora_screen_load
[ -x "$program" ] || cmake --build --preset default --target kalvora_screen_load
display=:$((RANDOM % 50 + 150))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
for mode in --idle ""; do
  before=$(ticks $xvfb)
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$program" --seconds="$seconds" $mode
  after=$(ticks $xvfb)
  awk -v b="$before" -v a="$after" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "  X server cpu_percent=%.2f\n", 100 * (a - b) / hz / s }'
done
