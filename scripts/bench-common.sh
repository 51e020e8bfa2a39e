# shellcheck shell=bash
# Sourced by the whole-program benchmark scripts (run from the tree's top): a private Xvfb, the real
# program started with its racers, and what a process costs read from /proc.
#
# KALVORA_BUILD_DIR names the build of the program (default build/); the reference programs and the
# damage watch come from build/ unless KALVORA_REFERENCE_BUILD_DIR names another build (so an older
# state of the program can be measured against today's reference). KALVORA_DISPLAYS=FIRST-LAST
# picks the range the X server's display number is drawn from, instead of the script's own.

# shellcheck disable=SC2034 # the scripts that source this use them
{
  program_build=${KALVORA_BUILD_DIR:-build}
  tool_build=${KALVORA_REFERENCE_BUILD_DIR:-build}
  rounds=${ROUNDS:-1}  # how many times a script repeats its sequence
}
program=$program_build/kalvora

# bench_built BUILD TARGET...: builds the targets that are missing in BUILD, configuring it first
# (with the default preset's options) when it is not there yet.
bench_built() {
  local build=$1 target
  shift
  [ -f "$build/build.ninja" ] || cmake -S . -B "$build" --preset default >/dev/null
  for target in "$@"; do
    [ -x "$build/$target" ] || [ -x "$build/bench/$target" ] || cmake --build "$build" --target "$target"
  done
}

# bench_xvfb FIRST LAST [SCREEN]: starts Xvfb on a free display between :FIRST and :LAST, exports
# DISPLAY and sets xvfb to the server's process id. A display whose lock file exists, or whose
# server did not stay up, is passed over.
bench_xvfb() {
  local first=$1 last=$2 screen=${3:-1920x1080x24} tries number
  if [ -n "${KALVORA_DISPLAYS:-}" ]; then
    first=${KALVORA_DISPLAYS%-*} last=${KALVORA_DISPLAYS#*-}
  fi
  for ((tries = 0; tries < 20; tries++)); do
    number=$((first + RANDOM % (last - first + 1)))
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    if kill -0 "$xvfb" 2>/dev/null; then
      export DISPLAY=:$number
      return 0
    fi
  done
  echo "no free X display between :$first and :$last" >&2
  return 1
}

# bench_session FIRST LAST [SCREEN]: a scratch folder, work, and the private X server of
# bench_xvfb, both gone when the script exits.
bench_session() {
  work=$(mktemp -d)
  xvfb=
  trap '[ -z "$xvfb" ] || kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
  bench_xvfb "$@"
}

# kalvora_start ZOOM RACERS: starts the program at the zoom in fresh device and documents folders
# under $work and answers the first question, how many racers, with RACERS; sets kalvora to its
# process id.
kalvora_start() {
  local dir
  dir=$(mktemp -d "$work/kalvora.XXXXXX")
  mkdir -p "$dir/device" "$dir/documents"
  SDL_AUDIODRIVER=dummy KALVORA_DEVICE_DIR=$dir/device KALVORA_DOCUMENTS_DIR=$dir/documents \
    "$program" --zoom="$1" >"$dir/output" &
  kalvora=$!
  timeout 30 xdotool search --sync --onlyvisible --classname kalvora >/dev/null
  sleep 1
  xdotool type "$2"
  xdotool key Return
  sleep 2
}

# kalvora_start_all: Hot Keys on, then Start All; every racer runs.
kalvora_start_all() {
  xdotool key alt+e h
  sleep 0.3
  xdotool key z
  sleep 1
}

kalvora_stop() {
  kill -TERM "$kalvora"
  wait "$kalvora" || true
}

# The process's user and system CPU in clock ticks: /proc/PID/stat counts every thread, those that
# have ended too.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Wake-ups (voluntary context switches) summed over the threads the process has now, and the main
# thread's, read in one pass: "TOTAL MAIN". A thread that ends between two readings takes its
# wake-ups with it, so they are lost from that window.
wakeups() {
  { grep -H '^voluntary_ctxt_switches' "/proc/$1"/task/*/status 2>/dev/null || true; } |
    awk -v main="/proc/$1/task/$1/status:" '{ s += $2 } index($0, main) == 1 { m = $2 } END { print s + 0, m + 0 }'
}

thread_count() { find "/proc/$1/task" -mindepth 1 -maxdepth 1 | wc -l; }

# median_lines FILE: the lines "LABEL key=value ..." of FILE, one for each label in the order they
# first came, each figure the median over that label's lines (the middle two's mean for an even
# count) printed with the decimals it came with; a value that is no number, the one seen most often.
median_lines() {
  awk '
    {
      label = $0; sub(/ +[a-z_]+=.*/, "", label)
      if (!(label in keys)) { order[++labels] = label; keys[label] = "" }
      for (i = 1; i <= NF; i++) {
        if (split($i, kv, "=") != 2) continue
        id = label SUBSEP kv[1]
        if (!(id in count)) {
          keys[label] = keys[label] " " kv[1]
          places[id] = index(kv[2], ".") ? length(kv[2]) - index(kv[2], ".") : 0
        }
        value[id, ++count[id]] = kv[2]
        if (kv[2] !~ /^-?[0-9]+(\.[0-9]*)?$/) text[id] = 1
      }
    }
    END {
      for (l = 1; l <= labels; l++) {
        label = order[l]; line = sprintf("%-36s", label)
        n = split(substr(keys[label], 2), names, " ")
        for (k = 1; k <= n; k++) {
          id = label SUBSEP names[k]; m = count[id]
          if (id in text) {
            split("", times); best = ""
            for (i = 1; i <= m; i++) if (++times[value[id, i]] > times[best]) best = value[id, i]
            line = line " " names[k] "=" best
            continue
          }
          for (i = 1; i <= m; i++) sorted[i] = value[id, i] + 0
          for (i = 2; i <= m; i++)
            for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) { t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t }
          middle = m % 2 ? sorted[(m + 1) / 2] : (sorted[m / 2] + sorted[m / 2 + 1]) / 2
          line = line sprintf(" %s=%.*f", names[k], places[id], middle)
        }
        print line
      }
    }' "$1"
}
