// The race journal: its file after a 24-hour race of eight racers lapping every 30 s (the raw laps
// are the reference), the time from a LAP press until its entry is on disk, the journal's own part
// of a press, and what a checkpoint of that race costs the user-interface thread (the press that
// writes it, once every 4000 entries).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "bench/eight_racers.h"
#include "journal/race_journal_format.h"
#include "platform/system/journal_testing.h"

namespace {

constexpr int kLapsEach = 24 * 3600 / 30;
constexpr int64_t kSecond = 1'000'000;

// Every racer laps every 30 s, racer i at i/10 s into each round. With eachOnDisk every press is
// on disk before the next, as in a real race, where presses are tenths of a second apart and a
// commit takes milliseconds. after() runs after each press.
template <class After>
void lapForADay(EightRacers& race, bool eachOnDisk, After&& after) {
  for (int k = 1; k <= kLapsEach; ++k) {
    for (int i = 0; i < kMaxRacers; ++i) {
      race.at((30 * k + 1) * kSecond + i * kSecond / 10);
      lapResetPressed(racers[i], currentRaceSetup());
      if (eachOnDisk) DeviceFlushJournal();
      after();
    }
  }
  DeviceFlushJournal();
}

void JournalOf24HourRace(benchmark::State& state) {
  uint64_t finalBytes = 0, peakBytes = 0;
  for (auto _ : state) {
    EightRacers race(true);
    lapForADay(race, true, [&] { peakBytes = std::max(peakBytes, race.journalBytes()); });
    finalBytes = race.journalBytes();
  }
  const double rawLaps = static_cast<double>(kMaxRacers) * kLapsEach * kLapBytes;
  state.counters["journal_MB"] = static_cast<double>(finalBytes) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peakBytes) / 1e6;
  state.counters["raw_laps_MB"] = rawLaps / 1e6;
  state.counters["peak_to_raw"] = static_cast<double>(peakBytes) / rawLaps;
}
BENCHMARK(JournalOf24HourRace)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A LAP press and the wait until the writer, woken when the loop goes to wait after the press, has
// committed its entry with a full sync: what a killed process or a power cut can lose. The presses
// come after random pauses; the median and the slowest are the counters.
void LapPressToDisk(benchmark::State& state) {
  EightRacers race(true);
  std::minstd_rand random(7);
  std::uniform_int_distribution<int> pause(0, 25'000);
  std::vector<double> millis;
  for (auto _ : state) {
    race.nextHundredth();
    auto start = std::chrono::steady_clock::now();
    lapResetPressed(racers[0], currentRaceSetup());
    device::wakeJournalWriterIfOwed();
    device::awaitJournalWriter();
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.SetIterationTime(millis.back() / 1e3);
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
  }
  std::sort(millis.begin(), millis.end());
  state.counters["median_ms"] = millis[millis.size() / 2];
  state.counters["slowest_ms"] = millis.back();
}
BENCHMARK(LapPressToDisk)->Iterations(300)->Unit(benchmark::kMillisecond)->UseManualTime();

// The part of a LAP press that is the journal's: the racer's record queued for the writer.
void JournalEntryOfALap(benchmark::State& state) {
  EightRacers race(true);
  for (auto _ : state) {
    race.nextHundredth();
    journalRaceChange(RaceChange{RaceEvent::Lap, readClock(), racerBit(racers[0]), 0});
  }
}
BENCHMARK(JournalEntryOfALap)->Iterations(23040);

// The checkpoint of the 24-hour race (eight lists of 2880 laps) handed to the writer.
void JournalCheckpointOf24HourRace(benchmark::State& state) {
  EightRacers race(true);
  lapForADay(race, false, [] {});
  for (auto _ : state) {
    writeCheckpoint(readClock());
    state.PauseTiming();
    DeviceFlushJournal();
    state.ResumeTiming();
  }
}
BENCHMARK(JournalCheckpointOf24HourRace)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
