// A mend at its largest: racer 1 of eight running racers has 2000 laps, all listed in the open lap
// viewer. One mend takes back a lap press in the middle of the race: the racer is made anew from
// its presses, its page shown, the journal's whole race written (the journal is on), the viewer's
// 2000 rows listed again and everything drawn. Each mend is followed by its undo, untimed, so that
// every mend meets the same race. The reference in the same run: the viewer's refill and drawing
// alone, which every mend includes.
#include <benchmark/benchmark.h>

#include "app/lap_viewer.h"
#include "app/race_mends.h"
#include "bench/eight_racers.h"
#include "res/resource.h"

namespace {

constexpr int kLaps = 2000;

// The race and the viewer over it: racer 1's laps 10 s apart, in its lap viewer.
struct MendedRace {
  EightRacers race{true};
  HWND viewer = nullptr;

  MendedRace() {
    for (int k = 0; k < kLaps; ++k) {
      race.at(device::clockMicros() + 10'000'000);
      lapResetPressed(racers[0], currentRaceSetup());
    }
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kLapDataDialog), RT_DIALOG);
    auto* tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(nullptr, found)));
    viewer = CreateDialogIndirectParamW(nullptr, tmpl, shell.mainWindow, lapDataDialogProc, 0);
    device::paintInvalidWindows();
    DeviceFlushJournal();
  }
  ~MendedRace() { DestroyWindow(viewer); }
};

void MendOf2000Laps(benchmark::State& state) {
  MendedRace mended;
  bool whole = true;
  for (auto _ : state) {
    mended.race.nextHundredth();
    tellMend(takeBackLapPress(currentRaceSetup(), 0, kLaps / 2));
    device::paintInvalidWindows();
    state.PauseTiming();
    whole = whole && racers[0].lapCount == kLaps - 1 && rowCount == kLaps - 1;
    mended.race.nextHundredth();
    tellMend(undoLastChange(currentRaceSetup()));
    device::paintInvalidWindows();
    DeviceFlushJournal();
    whole = whole && racers[0].lapCount == kLaps && rowCount == kLaps;
    state.ResumeTiming();
  }
  if (!whole) state.SkipWithError("the mend or its undo did not reach the racer and the viewer");
}
BENCHMARK(MendOf2000Laps)->Unit(benchmark::kMillisecond);

// The reference: the viewer's rows listed again and drawn, nothing mended.
void RefillOf2000Laps(benchmark::State& state) {
  MendedRace mended;
  for (auto _ : state) {
    clearLapRows(lapList);
    fillLapList(lapList);
    InvalidateRect(lapList, nullptr, TRUE);
    device::paintInvalidWindows();
  }
  if (rowCount != kLaps) state.SkipWithError("not every lap was listed");
}
BENCHMARK(RefillOf2000Laps)->Unit(benchmark::kMillisecond);

}  // namespace
