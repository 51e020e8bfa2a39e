// The results at their largest: eight running racers with 250 laps each, 2000 in all.
// - The results window painted after a lap, as every lap asks: the standings ranked, the board and
//   the chart's 2000 points drawn.
// - A LAP press with the window open, against the same press with it closed in the same run.
// - The race report of those 2000 laps made in memory; its size is a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/results_window.h"
#include "bench/eight_racers.h"
#include "output/race_report.h"

namespace {

constexpr int kLapsEach = 250;

struct LappedRace {
  EightRacers race;
  LappedRace() {
    for (int k = 0; k < kLapsEach; ++k)
      for (int r = 0; r < 8; ++r) {
        race.at(device::clockMicros() + 1'000'000 + r * 10'000);
        lapResetPressed(racers[r], currentRaceSetup());
      }
    device::paintInvalidWindows();
  }
};

void ResultsPaintedAfterALapOf2000Laps(benchmark::State& state) {
  LappedRace lapped;
  showResults();
  device::paintInvalidWindows();
  for (auto _ : state) {
    refreshResults();
    device::paintInvalidWindows();
  }
  if (!resultsWindow()) state.SkipWithError("the results window did not open");
}
BENCHMARK(ResultsPaintedAfterALapOf2000Laps)->Unit(benchmark::kMillisecond);

// Laps add up as the press repeats: both sides press in turn, so both meet the same race.
void LapPressWithResultsOpenAndClosed(benchmark::State& state) {
  LappedRace lapped;
  std::vector<double> open, closed;
  auto press = [&lapped](bool withResults) {
    if (withResults) {
      showResults();
    } else if (resultsWindow()) {
      DestroyWindow(resultsWindow());
    }
    device::paintInvalidWindows();
    lapped.race.nextHundredth();
    const auto start = std::chrono::steady_clock::now();
    lapResetPressed(racers[0], currentRaceSetup());
    device::paintInvalidWindows();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    return took.count();
  };
  bool openFirst = true;
  for (auto _ : state) {
    const double first = press(openFirst), second = press(!openFirst);
    open.push_back(openFirst ? first : second);
    closed.push_back(openFirst ? second : first);
    state.SetIterationTime((first + second) / 2e6);
    openFirst = !openFirst;
  }
  state.counters["open_us"] = median(open);
  state.counters["closed_us"] = median(closed);
}
BENCHMARK(LapPressWithResultsOpenAndClosed)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

void ReportOf2000Laps(benchmark::State& state) {
  LappedRace lapped;
  const SYSTEMTIME date{2026, 12, 6, 26, 12, 0, 0, 0};
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string page = raceReportHtml(date, readClock());
    bytes = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ReportOf2000Laps)->Unit(benchmark::kMillisecond);

}  // namespace
