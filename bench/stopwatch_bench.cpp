// The stopwatch's own costs on the headless screen with eight racers on their pages: a LAP press
// from the clock reading to the page's texts (and the painting they cause), without and with the
// race journal, and one refresh tick of all eight running racers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/eight_racers.h"
#include "journal/race_journal_format.h"

namespace {

void LapPress(benchmark::State& state) {
  EightRacers race;
  for (auto _ : state) {
    race.nextHundredth();
    lapResetPressed(racers[0], currentRaceSetup());
    device::paintInvalidWindows();
  }
}
BENCHMARK(LapPress);

// The same press with the race journal on and off, in turn in one race, as in a race, where
// presses are tenths of a second apart: after each press (untimed) the journal's writer commits the
// entry and the user-interface thread rests. Off is the program without a journal: the press finds
// the journal closed and hands nothing on. On, the press also queues the racer's record and wakes
// the writer, which then commits beside the user-interface thread. The medians of the two, and of
// their difference press by press, are the counters (in microseconds); the mean of both is the time.
void LapPressWithAndWithoutJournal(benchmark::State& state) {
  EightRacers race(true);
  std::vector<double> with, without, added;
  auto press = [&race](bool journal) {
    raceJournal.open = journal;
    race.nextHundredth();
    const auto start = std::chrono::steady_clock::now();
    lapResetPressed(racers[0], currentRaceSetup());
    device::paintInvalidWindows();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    DeviceFlushJournal();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    return took.count();
  };
  bool journalFirst = true;
  for (auto _ : state) {
    // Either order in turn, so neither press always follows the other.
    const double first = press(journalFirst), second = press(!journalFirst);
    with.push_back(journalFirst ? first : second);
    without.push_back(journalFirst ? second : first);
    added.push_back(with.back() - without.back());
    state.SetIterationTime((first + second) / 2e6);
    journalFirst = !journalFirst;
  }
  raceJournal.open = true;
  state.counters["with_journal_us"] = median(with);
  state.counters["without_journal_us"] = median(without);
  state.counters["added_us"] = median(added);
}
BENCHMARK(LapPressWithAndWithoutJournal)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void RefreshTickOfEightRacers(benchmark::State& state) {
  EightRacers race;
  for (auto _ : state) {
    race.nextHundredth();
    for (const RacerRecord& r : racers) refreshTick(r.refreshTimerId);
    device::paintInvalidWindows();
  }
}
BENCHMARK(RefreshTickOfEightRacers);

}  // namespace
