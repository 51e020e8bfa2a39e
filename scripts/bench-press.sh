#!/usr/bin/env bash
# Press to stamp in the real program under Xvfb: eight racers running, then real X key presses of
# the racers' LAP hot keys (Q W E R T Y U I). The program times each press from its arrival to the
# stopwatch's clock reading (KALVORA_PRESS_TRACE); this prints the median, 99th percentile and
# maximum in microseconds. Needs xdotool; builds what is missing. See scripts/bench-common.sh for
# KALVORA_BUILD_DIR and KALVORA_DISPLAYS.
set -euo pipefail
cd "$(dirname "$0")/.."
presses=${1:-400}
source scripts/bench-common.sh
bench_built "$program_build" kalvora
bench_session 200 249 1280x1024x24
export KALVORA_PRESS_TRACE=$work/trace
kalvora_start 1 8
kalvora_start_all
before=$(wc -l <"$work/trace")
keys=(q w e r t y u i)
for ((n = 0; n < presses; n++)); do
  xdotool key "${keys[n % 8]}"
  sleep 0.02
done
sleep 0.5
kalvora_stop
tail -n +"$((before + 1))" "$work/trace" | sort -n | awk '
  { v[NR] = $1 }
  END {
    if (NR == 0) { print "no presses timed"; exit 1 }
    p99 = int(NR * 0.99); if (p99 < 1) p99 = 1
    printf "presses=%d press_to_stamp_us median=%d p99=%d max=%d\n", NR, v[int((NR + 1) / 2)], v[p99], v[NR]
  }'
