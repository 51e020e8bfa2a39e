// The lap viewer at its largest, 2000 laps of eight racers: opening it (the list filled, every
// lap's speed recomputed and its texts copied, then the first drawing; closed again untimed), the
// fill alone, and the sort of one header click with the redrawing after it. The references in the
// same run: for opening, the list view's own insertion of 2000 rows of texts made beforehand
// (BM_Insert2000Rows, listview_bench.cpp); for a click, the same rows sorted by the same
// comparison as a plain array, without the list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/lap_viewer.h"
#include "bench/laps_of_eight_racers.h"
#include "platform/api.h"
#include "platform/core/paint_pass.h"
#include "platform/system/clock.h"
#include "res/resource.h"

namespace {

constexpr int kLaps = 2000;

LPCDLGTEMPLATEW lapDataTemplate() {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kLapDataDialog), RT_DIALOG);
  return static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(nullptr, found)));
}

// A header click on column, as the list reports it.
void clickColumn(HWND list, int column) {
  NMLISTVIEW click{};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = kLapList;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iItem = -1;
  click.iSubItem = column;
  onLapListNotify(GetParent(list), &click.hdr);
}

// The whole of opening: the modal dialog made, filled and drawn; a script step ends it after its
// first drawing, and the closing is taken out of the figure.
void OpenLapViewer(benchmark::State& state) {
  LapsOfEightRacers race(kLaps);
  int drawn = 0;
  for (auto _ : state) {
    const int presents = race.screen().presentCount();
    race.screen().at(device::clockMicros() + 1, [&] {
      state.PauseTiming();
      if (race.screen().presentCount() > presents && rowCount == kLaps) ++drawn;
      EndDialog(GetActiveWindow(), 0);
    });
    showLapData(race.owner());
    state.ResumeTiming();
  }
  if (drawn != state.iterations()) state.SkipWithError("the viewer was not filled and drawn every time");
}
BENCHMARK(OpenLapViewer)->Unit(benchmark::kMillisecond);

// The fill alone, on a viewer that stays open: the rows released and listed again.
void FillLapList(benchmark::State& state) {
  LapsOfEightRacers race(kLaps);
  HWND dialog = CreateDialogIndirectParamW(nullptr, lapDataTemplate(), race.owner(), lapDataDialogProc, 0);
  HWND list = GetDlgItem(dialog, kLapList);
  for (auto _ : state) {
    state.PauseTiming();
    clearLapRows(list);
    state.ResumeTiming();
    fillLapList(list);
  }
  if (rowCount != kLaps) state.SkipWithError("not every lap was listed");
  DestroyWindow(dialog);
}
BENCHMARK(FillLapList)->Unit(benchmark::kMillisecond);

// One header click and the drawing of the shown rows after it. Each click starts from the order
// another column gave, so no sort meets rows already in its order.
void SortLapViewer(benchmark::State& state) {
  LapsOfEightRacers race(kLaps);
  HWND dialog = CreateDialogIndirectParamW(nullptr, lapDataTemplate(), race.owner(), lapDataDialogProc, 0);
  HWND list = GetDlgItem(dialog, kLapList);
  device::paintInvalidWindows();
  const int column = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    clickColumn(list, column == 1 ? 3 : 1);
    device::paintInvalidWindows();
    state.ResumeTiming();
    clickColumn(list, column);
    device::paintInvalidWindows();
  }
  DestroyWindow(dialog);
}
BENCHMARK(SortLapViewer)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The reference of a click: the same rows in the same order sorted by the same comparison, as a
// plain array of row addresses without the list.
void SortRowsWithoutTheList(benchmark::State& state) {
  LapsOfEightRacers race(kLaps);
  HWND dialog = CreateDialogIndirectParamW(nullptr, lapDataTemplate(), race.owner(), lapDataDialogProc, 0);
  HWND list = GetDlgItem(dialog, kLapList);
  const int column = static_cast<int>(state.range(0));
  clickColumn(list, column == 1 ? 3 : 1);
  std::vector<LPARAM> start;
  for (int i = 0; i < rowCount; ++i) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    start.push_back(item.lParam);
  }
  for (auto _ : state) {
    std::vector<LPARAM> rows = start;
    std::stable_sort(rows.begin(), rows.end(),
                     [column](LPARAM a, LPARAM b) { return compareLapRows(a, b, column) < 0; });
    benchmark::DoNotOptimize(rows.data());
  }
  DestroyWindow(dialog);
}
BENCHMARK(SortRowsWithoutTheList)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
