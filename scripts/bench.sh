#!/usr/bin/env bash
# Every figure of the read-me's benchmark table in one run: builds what is missing, runs the
# headless benchmarks and the whole-program measurements under a private Xvfb (each beside its
# reference in the same run), and prints the table in Markdown. SECONDS of each CPU measurement
# and of the screen updates' watch as the first argument (default 20). KALVORA_BUILD_DIR names the
# build everything is measured from (default build/; the scripts it runs take their references from
# it too unless KALVORA_REFERENCE_BUILD_DIR says otherwise); KALVORA_DISPLAYS, see
# scripts/bench-common.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
source scripts/bench-common.sh
build=$program_build
export KALVORA_BUILD_DIR=$build KALVORA_REFERENCE_BUILD_DIR=${KALVORA_REFERENCE_BUILD_DIR:-$build}
scripts/install-deps.sh >/dev/null
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" --preset default >/dev/null
cmake --build "$build" >/dev/null
work=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

# Headless: the median of five repetitions (real time), kept in microseconds.
"$build/bench/kalvora_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv \
  --benchmark_filter='^(RefreshTickOfEightRacers|ExportLaps/100000|WriteCallsOnly/100000|OpenLapViewer|SortLapViewer/.*|SortRowsWithoutTheList/.*|MendOf2000Laps|RefillOf2000Laps|ResultsPaintedAfterALapOf2000Laps|ReportOf2000Laps)' \
  2>/dev/null | tr -d '"' | awk -F, '$1 ~ /_median$/ {
    sub(/_median$/, "", $1); f = $5 == "ns" ? 0.001 : $5 == "ms" ? 1000 : $5 == "s" ? 1e6 : 1
    printf "%s %.4g\n", $1, $3 * f }' >"$work/headless"
us() { awk -v n="$1" '$1 == n { printf "%.1f", $2 }' "$work/headless"; }
ms() { awk -v n="$1" '$1 == n { printf "%.2f", $2 / 1000 }' "$work/headless"; }

# The race journal's benchmarks report counters, each run on its own: the LAP press with the journal
# on and off in turn (medians, of five repetitions), and the journal's file after a 24-hour race.
"$build/bench/kalvora_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv --benchmark_filter='^LapPressWithAndWithoutJournal' 2>/dev/null >"$work/journal-press"
"$build/bench/kalvora_bench" --benchmark_format=csv --benchmark_filter='^JournalOf24HourRace' \
  2>/dev/null >"$work/journal-size"
# The LAP press with the results window open and closed in turn, and the report's size (each on
# its own: their counters differ).
"$build/bench/kalvora_bench" --benchmark_format=csv --benchmark_filter='^LapPressWithResultsOpenAndClosed' \
  2>/dev/null >"$work/results-press"
"$build/bench/kalvora_bench" --benchmark_format=csv --benchmark_filter='^ReportOf2000Laps' \
  2>/dev/null >"$work/report"
# counter FILE ROW COUNTER: the named counter of the first row whose name matches ROW.
counter() {
  tr -d '"' <"$1" | awk -F, -v row="$2" -v name="$3" '
    $1 == "name" { for (i = 1; i <= NF; i++) column[$i] = i; next }
    $1 ~ row && (name in column) { printf "%.2f", $column[name]; exit }'
}
press_journal() { counter "$work/journal-press" '_median$' "$1"; }
journal_size() { counter "$work/journal-size" '^JournalOf24HourRace' "$1"; }
results_press() { counter "$work/results-press" '^LapPressWithResultsOpenAndClosed' "$1"; }
report_kb() { awk -v b="$(counter "$work/report" '^ReportOf2000Laps' bytes)" 'BEGIN { printf "%.0f", b / 1024 }'; }

scripts/bench-race.sh "$seconds" >"$work/race" 2>/dev/null
scripts/bench-updates.sh "$seconds" >"$work/updates" 2>/dev/null
# field FILE LABEL KEY: the figure KEY of the line whose label (what comes before its first
# key=value) is LABEL.
field() {
  awk -v l="$2" -v f="$3" '{ label = $0; sub(/ +[a-z_]+=.*/, "", label) }
    label == l { for (i = 1; i <= NF; i++) if (split($i, kv, "=") == 2 && kv[1] == f) print kv[2] }' "$1"
}
race() { field "$work/race" "$@"; }
updates() { field "$work/updates" "$@"; }
scripts/bench-press.sh 300 >"$work/press" 2>/dev/null
press() { awk -v f="$1" '{ for (i = 1; i <= NF; i++) if (split($i, kv, "=") == 2 && kv[1] == f) print kv[2] }' "$work/press"; }

# Start-up: fork to the window mapped, kalvora against the plain SDL2 program, under Xvfb.
bench_xvfb 350 399
mkdir -p "$work/device" "$work/documents"
export SDL_AUDIODRIVER=dummy KALVORA_DEVICE_DIR=$work/device KALVORA_DOCUMENTS_DIR=$work/documents
font=$(fc-match -f '%{file}' 'Liberation Sans')
# One run of each in turn, 41 rounds: runs in blocks drift with the machine's load far more than
# the two differ, and fewer rounds leave a median a few per cent either way.
startup() { "$build/bench/kalvora_startup_to_map" 1 "$@" 2>/dev/null | sed 's/.*median=\([0-9.]*\).*/\1/'; }
for ((round = 0; round < 41; round++)); do
  startup "$build/kalvora" --zoom=2 >>"$work/start-kalvora"
  startup "$build/bench/kalvora_race_reference" --seconds=30 --font="$font" >>"$work/start-reference"
done
median_of() { sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
start_kalvora=$(median_of "$work/start-kalvora")
start_reference=$(median_of "$work/start-reference")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }
# cost LABEL: CPU (X server's CPU), wake-ups per second of a line of bench-race.sh.
cost() { echo "$(race "$1" cpu_percent) % ($(race "$1" x_server_cpu_percent) %), $(race "$1" wakeups_per_second)"; }
# ratios LABEL REFERENCE: the process's CPU and the X server's, one line's over the other's.
ratios() {
  echo "CPU $(ratio "$(race "$1" cpu_percent)" "$(race "$2" cpu_percent)"), X server $(ratio \
    "$(race "$1" x_server_cpu_percent)" "$(race "$2" x_server_cpu_percent)")"
}
# shown LABEL: a line of bench-updates.sh.
shown() {
  echo "$(updates "$1" updates_per_second)/s, $(updates "$1" median_ms) / $(updates "$1" p99_ms) /" \
    "$(updates "$1" max_ms) ms, $(updates "$1" skipped) ($(updates "$1" skipped_percent) %; rounds with" \
    "any: $(updates "$1" rounds_with_skips))"
}
k1="kalvora, 8 racers running, zoom 1" r1="reference, 8 times drawn, zoom 1"
k2="kalvora, 8 racers running, zoom 2" r2="reference, 8 times drawn, zoom 2"
one="kalvora, 1 racer running, zoom 2"
cat <<TABLE
| measurement | kalvora | reference in the same run |
|---|---|---|
| idle, 8 racers ready at zoom 2: CPU, wake-ups/s (all threads) | $(race "kalvora, 8 racers ready, zoom 2" cpu_percent) %, $(race "kalvora, 8 racers ready, zoom 2" wakeups_per_second) | - |
| 8 racers running at zoom 1: CPU (X server), wake-ups/s | $(cost "$k1") | plain SDL2 program drawing 8 times: $(cost "$r1"); $(ratios "$k1" "$r1") |
| 8 racers running at zoom 2: CPU (X server), wake-ups/s | $(cost "$k2") | plain SDL2 program drawing 8 times: $(cost "$r2"); $(ratios "$k2" "$r2") |
| 1 racer running at zoom 2: CPU (X server), wake-ups/s | $(cost "$one") | against the plain SDL2 program at zoom 2: $(ratios "$one" "$r2") |
| every hundredth on the screen, 8 racers running at zoom 2: updates, intervals median / p99 / max, intervals of 15 ms or more (share; rounds with any) | $(shown "$k2") | plain SDL2 program: $(shown "$r2") |
| press to stamp, 8 racers running (median / p99 / max) | $(press median) / $(press p99) / $(press max) us | - |
| LAP press handled, headless, with the race journal (median; added, press by press) | $(press_journal with_journal_us) us (+$(press_journal added_us) us) | the same press without it, in turn in the same race: $(press_journal without_journal_us) us |
| race journal after 24 h of 8 racers lapping every 30 s: final / peak size | $(journal_size journal_MB) / $(journal_size peak_MB) MB | the raw laps (12 bytes each): $(journal_size raw_laps_MB) MB |
| refresh tick of 8 racers, headless | $(us RefreshTickOfEightRacers) us | - |
| export of 100 000 laps | $(ms ExportLaps/100000) ms | the same number of bare writes: $(ms WriteCallsOnly/100000) ms, $(ratio "$(us ExportLaps/100000)" "$(us WriteCallsOnly/100000)") |
| lap viewer on 2000 laps: open (fill) | $(ms OpenLapViewer) ms | - |
| a mend of a racer with 2000 laps, the viewer refilled and everything drawn, the race journal on | $(ms MendOf2000Laps) ms | the viewer's refill and drawing alone: $(ms RefillOf2000Laps) ms |
| the results window painted after a lap, 8 racers and 2000 laps | $(ms ResultsPaintedAfterALapOf2000Laps) ms | - |
| LAP press with the results window open, 2000 laps (it is painted anew) | $(results_press open_us) us | the same press with it closed, in turn in the same race: $(results_press closed_us) us |
| race report of 2000 laps, made in memory | $(ms ReportOf2000Laps) ms, $(report_kb) KB | - |
| lap viewer: sort by Rcr / Lap / Split / Speed | $(ms SortLapViewer/0) / $(ms SortLapViewer/1) / $(ms SortLapViewer/2) / $(ms SortLapViewer/3) ms | the rows sorted as a plain array: $(ms SortRowsWithoutTheList/0) / $(ms SortRowsWithoutTheList/1) / $(ms SortRowsWithoutTheList/2) / $(ms SortRowsWithoutTheList/3) ms |
| start-up, fork to the window mapped (median of 41, the two in turn) | ${start_kalvora} ms | plain SDL2 program: ${start_reference} ms, $(ratio "$start_kalvora" "$start_reference") |
| peak memory, 8 racers running at zoom 1 / 2 | $(race "kalvora, zoom 1" peak_rss_mb) / $(race "kalvora, zoom 2" peak_rss_mb) MB | plain SDL2 program: $(race "reference, zoom 1" peak_rss_mb) / $(race "reference, zoom 2" peak_rss_mb) MB |
TABLE
