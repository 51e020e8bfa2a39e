#!/usr/bin/env bash
# The screen's cost under Xvfb: CPU of the program and of the X server over a run (default 30 s),
# idle and with the running-time displays changing every 10 ms, then the same for a minimal SDL2
# program updating one rectangle every 10 ms, the floor to compare with on a shared machine.
# Needs a built tree (build/). KALVORA_BUILD_DIR picks another build of the program (e.g. an older
# state to compare with); the reference always comes from this tree's build/ unless
# KALVORA_REFERENCE is given.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
program=${KALVORA_BUILD_DIR:-build}/bench/kalvora_screen_load
reference=${KALVORA_REFERENCE:-build/bench/kalvora_screen_reference}
[ -x "$program" ] || cmake --build --preset default --target kalvora_screen_load
[ -x "$reference" ] || cmake --build --preset default --target kalvora_screen_reference
display=:$((RANDOM % 50 + 150))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
measure() {
  local before after
  before=$(ticks $xvfb)
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$@"
  after=$(ticks $xvfb)
  awk -v b="$before" -v a="$after" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "  X server cpu_percent=%.2f\n", 100 * (a - b) / hz / s }'
}
measure "$program" --seconds="$seconds" --idle
measure "$program" --seconds="$seconds"
measure "$reference" --seconds="$seconds"
