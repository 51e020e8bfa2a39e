#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (cmake --preset fuzz, in build-fuzz/) and runs
# each for FUZZ_SECONDS seconds (default 30), starting from its seeds in fuzz/corpus/<name>/, up to
# FUZZ_JOBS (default 4) at a time, each on one core. Fails when any target crashes, fails a check,
# leaks or draws a sanitizer report; the input that did it is kept in build-fuzz/fuzz-run/<name>/.
#
#   scripts/fuzz.sh                      every target
#   scripts/fuzz.sh wcstod csv           only these
#   scripts/fuzz.sh --update-corpus ...  afterwards the seeds are replaced by the smallest set of
#                                        the run's inputs that reaches the same code
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-4}
update=0
if [ "${1:-}" = "--update-corpus" ]; then
  update=1
  shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzzer.cpp; do
    name=${source#fuzz/}
    targets+=("${name%_fuzzer.cpp}")
  done
fi

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 4

# The registry and the export write their files under TMPDIR: on the memory file system when there
# is one, where synced writes cost nothing.
scratch_root=/tmp
[ -w /dev/shm ] && scratch_root=/dev/shm
scratch=$(mktemp -d "$scratch_root/kalvora-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

run_target() {
  local name=$1 run=build-fuzz/fuzz-run/$1 status=0
  # New inputs go to the run's own folder; the seeds in the repository stay as they are.
  "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$run/" "$run/corpus" "fuzz/corpus/$name" >"$run/log" 2>&1 || status=$?
  echo "$status" >"$run/status"
}

for name in "${targets[@]}"; do
  if [ ! -x "build-fuzz/fuzz/fuzz_$name" ]; then
    echo "fuzz.sh: no target $name" >&2
    exit 2
  fi
done
echo "== ${#targets[@]} fuzzers for ${seconds} s each, ${jobs} at a time"
for name in "${targets[@]}"; do
  run=build-fuzz/fuzz-run/$name
  rm -rf "$run"
  mkdir -p "$run/corpus" "fuzz/corpus/$name"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$name" &
done
wait

failed=()
summary=()
for name in "${targets[@]}"; do
  run=build-fuzz/fuzz-run/$name
  status=$(cat "$run/status" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$run/log")
  summary+=("$(printf '%-10s %4s s %10s runs %8s runs/s' "$name" "$seconds" "${runs:-?}" "${speed:-?}")")
  # A report the sanitizers recovered from counts as much as a crash.
  if [ "$status" -ne 0 ] || grep -qE 'runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer' "$run/log"; then
    failed+=("$name")
    echo "fuzz_$name FAILED (exit $status); its log: $run/log" >&2
    grep -E 'check failed|runtime error:|ERROR:|SUMMARY:|Test unit written' "$run/log" >&2 || tail -n 30 "$run/log" >&2
    continue
  fi
  if [ "$update" -eq 1 ]; then
    seeds=fuzz/corpus/$name
    rm -rf "$run/merged"
    mkdir "$run/merged"
    "build-fuzz/fuzz/fuzz_$name" -set_cover_merge=1 -use_counters=0 "$run/merged" "$seeds" "$run/corpus" >>"$run/log" 2>&1
    rm -f "$seeds"/*
    cp "$run/merged"/* "$seeds"/
    echo "fuzz/corpus/$name: $(find "$seeds" -type f | wc -l) seeds"
  fi
done

echo "== fuzzing"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "${#targets[@]} fuzzed, ${#failed[@]} failed: ${failed[*]}"
  exit 1
fi
echo "${#targets[@]} fuzzed, none failed"
