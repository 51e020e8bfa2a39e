#!/usr/bin/env bash
# The real program's cost under a private Xvfb, each figure beside a plain SDL2 program that draws
# eight running times as glyph cells (kalvora_race_reference) measured in the same run: kalvora with
# eight racers running at zoom 1, then the reference at zoom 1; kalvora at zoom 2 with eight racers
# ready and none running (idle), then all eight running, then the reference at zoom 2; then kalvora
# with one racer running at zoom 2. Each line gives the process's user+system CPU as a percentage
# of one core (every thread's), its wake-ups per second (voluntary context switches summed over its
# threads, and those of the threads other than the main one; a thread that ends within the window
# loses its wake-ups from it), its threads, and the X server's CPU over the same seconds. Then the
# peak memory of each at each zoom.
#
# SECONDS of each measurement as the first argument (default 20). ROUNDS (default 1) repeats the
# whole sequence, the programs taking turns, and prints the median of each figure over the rounds:
# the machine is shared and its load varies. Needs xdotool; builds what is missing. See
# scripts/bench-common.sh for KALVORA_BUILD_DIR, KALVORA_REFERENCE_BUILD_DIR and KALVORA_DISPLAYS.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
source scripts/bench-common.sh
bench_built "$program_build" kalvora
bench_built "$tool_build" kalvora_race_reference
reference=$tool_build/bench/kalvora_race_reference
bench_session 250 299
hz=$(getconf CLK_TCK)
font=$(fc-match -f '%{file}' 'Liberation Sans')

# measure PID LABEL: the process's figures over the next $seconds, and the X server's CPU.
measure() {
  local pid=$1 label=$2 c0 w0 m0 x0 c1 w1 m1 x1
  c0=$(cpu_ticks "$pid") x0=$(cpu_ticks "$xvfb")
  read -r w0 m0 < <(wakeups "$pid")
  sleep "$seconds"
  c1=$(cpu_ticks "$pid") x1=$(cpu_ticks "$xvfb")
  read -r w1 m1 < <(wakeups "$pid")
  awk -v l="$label" -v c="$((c1 - c0))" -v w="$((w1 - w0))" -v o="$((w1 - w0 - (m1 - m0)))" \
    -v t="$(thread_count "$pid")" -v x="$((x1 - x0))" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%-36s cpu_percent=%.2f wakeups_per_second=%.1f other_threads_wakeups_per_second=%.1f threads=%d x_server_cpu_percent=%.2f\n",
             l, 100 * c / hz / s, w / s, o / s, t, 100 * x / hz / s }'
}
# The most memory the process has held so far (VmHWM).
peak_memory() {
  awk -v l="$2" '/^VmHWM/ { printf "%-36s peak_rss_mb=%.1f\n", l, $2 / 1024 }' "/proc/$1/status"
}
# measure_reference ZOOM: the reference drawing eight running times at the zoom, measured.
measure_reference() {
  local pid
  "$reference" --seconds=$((seconds + 3)) --font="$font" --zoom="$1" >>"$work/reference.out" &
  pid=$!
  timeout 30 xdotool search --sync --onlyvisible --classname kalvora_race_reference >/dev/null
  sleep 1
  measure "$pid" "reference, 8 times drawn, zoom $1"
  peak_memory "$pid" "reference, zoom $1"
  wait "$pid" || true
}

for ((round = 0; round < rounds; round++)); do
  kalvora_start 1 8
  kalvora_start_all
  measure "$kalvora" "kalvora, 8 racers running, zoom 1"
  peak_memory "$kalvora" "kalvora, zoom 1"
  kalvora_stop
  measure_reference 1
  kalvora_start 2 8
  measure "$kalvora" "kalvora, 8 racers ready, zoom 2"
  kalvora_start_all
  measure "$kalvora" "kalvora, 8 racers running, zoom 2"
  peak_memory "$kalvora" "kalvora, zoom 2"
  kalvora_stop
  measure_reference 2
  kalvora_start 2 1
  kalvora_start_all  # Start All with one racer: racer 1 runs
  measure "$kalvora" "kalvora, 1 racer running, zoom 2"
  kalvora_stop
done >"$work/rounds"

median_lines "$work/rounds"
