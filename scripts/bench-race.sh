#!/usr/bin/env bash
# The real program's CPU under Xvfb at zoom 2, side by side with a plain SDL2 program that draws
# eight running times as glyph cells (build/bench/kalvora_race_reference): first kalvora with eight
# racers ready and none running (idle), then with all eight running, then the reference. Each line
# gives user+system CPU as a percentage of one core and the wake-ups per second (voluntary context
# switches), and the peak memory of each. Needs a built tree (build/) and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
program=${KALVORA_BUILD_DIR:-build}/kalvora
reference=build/bench/kalvora_race_reference
[ -x "$program" ] || cmake --build --preset default --target kalvora
[ -x "$reference" ] || cmake --build --preset default --target kalvora_race_reference
work=$(mktemp -d)
display=:$((RANDOM % 50 + 250))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
mkdir -p "$work/device" "$work/documents"
export DISPLAY=$display SDL_AUDIODRIVER=dummy KALVORA_DEVICE_DIR=$work/device KALVORA_DOCUMENTS_DIR=$work/documents
hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }
# Prints the process's CPU and wake-ups over the next $seconds, and the X server's CPU.
measure() {
  local pid=$1 label=$2 c0 w0 x0 c1 w1 x1
  c0=$(cpu_ticks "$pid") w0=$(wakeups "$pid") x0=$(cpu_ticks $xvfb)
  sleep "$seconds"
  c1=$(cpu_ticks "$pid") w1=$(wakeups "$pid") x1=$(cpu_ticks $xvfb)
  awk -v l="$label" -v c="$((c1 - c0))" -v w="$((w1 - w0))" -v x="$((x1 - x0))" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%-28s cpu_percent=%.2f wakeups_per_second=%.1f x_server_cpu_percent=%.2f\n",
             l, 100 * c / hz / s, w / s, 100 * x / hz / s }'
}
# The most memory the process has held so far (VmHWM).
peak_memory() {
  awk -v l="$2" '/^VmHWM/ { printf "%-28s peak_rss_mb=%.1f\n", l, $2 / 1024 }' "/proc/$1/status"
}
"$program" --zoom=2 &
pid=$!
sleep 1.5
xdotool type 8
xdotool key Return
sleep 2
measure "$pid" "kalvora, 8 racers ready"
xdotool key alt+e h  # Hot Keys on
sleep 0.3
xdotool key z  # Start All
sleep 1
measure "$pid" "kalvora, 8 racers running"
peak_memory "$pid" "kalvora"
kill -TERM "$pid"
wait "$pid" || true
font=$(fc-match -f '%{file}' 'Liberation Sans')
"$reference" --seconds=$((seconds + 2)) --font="$font" >"$work/reference.out" &
pid=$!
sleep 1
measure "$pid" "reference, 8 times drawn"
peak_memory "$pid" "reference"
wait "$pid" || true
