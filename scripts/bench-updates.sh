#!/usr/bin/env bash
# Whether every hundredth reaches the screen, seen from the X server (kalvora_damage_watch): kalvora
# at zoom 2 under a private Xvfb with eight racers running, then the plain SDL2 program drawing
# eight running times (kalvora_race_reference) at zoom 2, each watched for SECONDS (default 60).
# Only the updates that touch the area most often damaged count (the shown running time's changing
# digits), so nothing else drawn in the window is taken for a hundredth. Each line: the updates,
# the updates per second, the median, 99th percentile and longest interval between them in ms, and
# the intervals of 15 ms or more (a hundredth never shown) with their share. ROUNDS (default 1)
# repeats both, each round with the programs started anew, and prints the median of each figure
# and in how many rounds any interval was skipped: how often kalvora's hundredths are skipped
# changes from one start to the next. Needs xdotool;
# builds what is missing. See scripts/bench-common.sh for KALVORA_BUILD_DIR,
# KALVORA_REFERENCE_BUILD_DIR and KALVORA_DISPLAYS.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
source scripts/bench-common.sh
bench_built "$program_build" kalvora
bench_built "$tool_build" kalvora_race_reference kalvora_damage_watch
reference=$tool_build/bench/kalvora_race_reference
watch=$tool_build/bench/kalvora_damage_watch
bench_session 300 349

font=$(fc-match -f '%{file}' 'Liberation Sans')
for ((round = 0; round < rounds; round++)); do
  kalvora_start 2 8
  kalvora_start_all
  printf '%-36s %s\n' "kalvora, 8 racers running, zoom 2" \
    "$("$watch" --name=kalvora --seconds="$seconds" --rect=most-seen)"
  kalvora_stop
  "$reference" --seconds=$((seconds + 4)) --font="$font" --zoom=2 >/dev/null &
  pid=$!
  timeout 30 xdotool search --sync --onlyvisible --classname kalvora_race_reference >/dev/null
  sleep 1
  printf '%-36s %s\n' "reference, 8 times drawn, zoom 2" \
    "$("$watch" --name=kalvora_race_reference --seconds="$seconds" --rect=most-seen)"
  wait "$pid" || true
done >"$work/rounds"
# The median hides a start that skipped while the others did not: how many rounds had any skip.
median_lines "$work/rounds" | awk -v rounds="$rounds" '
  { label = $0; sub(/ +[a-z_]+=.*/, "", label) }
  NR == FNR { if ($0 ~ / skipped=[1-9]/) skips[label]++; next }
  { print $0 " rounds_with_skips=" skips[label] + 0 "/" rounds }' "$work/rounds" -
