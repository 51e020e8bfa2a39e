#!/usr/bin/env bash
# Press to stamp in the real program under Xvfb: eight racers running, then real X key presses of
# the racers' LAP hot keys (Q W E R T Y U I). The program times each press from its arrival to the
# stopwatch's clock reading (KALVORA_PRESS_TRACE); this prints the median, 99th percentile and
# maximum in microseconds. Needs a built tree (build/) and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
presses=${1:-400}
program=${KALVORA_BUILD_DIR:-build}/kalvora
[ -x "$program" ] || cmake --build --preset default --target kalvora
work=$(mktemp -d)
display=:$((RANDOM % 50 + 200))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
mkdir -p "$work/device" "$work/documents"
export DISPLAY=$display SDL_AUDIODRIVER=dummy KALVORA_DEVICE_DIR=$work/device \
  KALVORA_DOCUMENTS_DIR=$work/documents KALVORA_PRESS_TRACE=$work/trace
"$program" --zoom=1 &
program_pid=$!
sleep 1.5
xdotool type 8
xdotool key Return
sleep 1
xdotool key alt+e h  # Hot Keys on
sleep 0.3
xdotool key z  # Start All
sleep 0.5
before=$(wc -l <"$work/trace")
keys=(q w e r t y u i)
for ((n = 0; n < presses; n++)); do
  xdotool key "${keys[n % 8]}"
  sleep 0.02
done
sleep 0.5
kill -TERM "$program_pid"
wait "$program_pid" || true
tail -n +"$((before + 1))" "$work/trace" | sort -n | awk '
  { v[NR] = $1 }
  END {
    if (NR == 0) { print "no presses timed"; exit 1 }
    p99 = int(NR * 0.99); if (p99 < 1) p99 = 1
    printf "presses=%d press_to_stamp_us median=%d p99=%d max=%d\n", NR, v[int((NR + 1) / 2)], v[p99], v[NR]
  }'
