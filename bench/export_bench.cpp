// The CSV export of many laps over eight racers on the headless screen, the Save dialog answered by a
// script, against a reference in the same run: the same number of WriteFile calls of lap-line size
// into a file of the same folder, without any formatting or speed computing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "bench/laps_of_eight_racers.h"
#include "platform/api.h"

namespace {

void ExportLaps(benchmark::State& state) {
  LapsOfEightRacers race(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    unlink(race.exported().c_str());  // so the Save dialog asks nothing
    state.ResumeTiming();
    race.exportOnce();
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(race.exported()));
}
BENCHMARK(ExportLaps)->Arg(100000)->Arg(800000)->Unit(benchmark::kMillisecond);

// The reference: one WriteFile of a lap line's size per lap, as the export writes them.
void WriteCallsOnly(benchmark::State& state) {
  LapsOfEightRacers race(0);
  const char line[] = "12345,01:05.32,22.0453\r\n";
  for (auto _ : state) {
    HANDLE file = CreateFileW(u"\\My Documents\\reference.csv", GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    for (int64_t k = 0; k < state.range(0); ++k) {
      DWORD written = 0;
      WriteFile(file, line, sizeof line - 1, &written, nullptr);
    }
    CloseHandle(file);
  }
}
BENCHMARK(WriteCallsOnly)->Arg(100000)->Arg(800000)->Unit(benchmark::kMillisecond);

}  // namespace
