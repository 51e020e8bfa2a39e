// The CSV export of many laps over eight racers on the headless screen, the Save dialog answered by a
// script, against a reference in the same run: the same number of WriteFile calls of lap-line size
// into a file of the same folder, without any formatting or speed computing.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "output/csv_export.h"
#include "platform/api.h"
#include "platform/device.h"
#include "platform/display/headless/headless_display.h"
#include "platform/system/clock.h"
#include "stopwatch/lap_statistics.h"
#include "store/settings.h"
#include "tests/support/device_test.h"

namespace {

// Eight racers on pages of their own with kil/hour selected, their laps spread evenly, the Oval as
// the current track, and a temporary documents folder.
class LapsOfEightRacers {
 public:
  explicit LapsOfEightRacers(int totalLaps) {
    char pattern[] = "/tmp/kalvora-bench-XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "/tmp";
    setenv("KALVORA_DOCUMENTS_DIR", folder_.c_str(), 1);
    device::resetDeviceState();
    device::useVirtualClock(true);
    screen_.setTimeLimit(INT64_MAX);
    device::setDisplay(&screen_);
    std::memset(&appSettings, 0, sizeof appSettings);
    std::memset(racers, 0, sizeof racers);
    appSettings.timerCount = kMaxRacers;
    std::u16string(u"Oval").copy(appSettings.track.name, kTextUnits - 1);
    std::u16string(u"400").copy(appSettings.track.lapLengthText, kTextUnits - 1);
    appSettings.track.lapLength = 400;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ExportBenchWindow";
    RegisterClassW(&wc);
    owner_ = CreateWindowExW(0, u"ExportBenchWindow", u"", WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                             nullptr, nullptr);
    for (int i = 0; i < kMaxRacers; ++i) makeRacer(racers[i], totalLaps / kMaxRacers, i);
  }
  ~LapsOfEightRacers() {
    for (RacerRecord& r : racers) freeLapList(r);
    device::resetDeviceState();
    device::setDisplay(nullptr);
    device::useVirtualClock(false);
    std::error_code ignored;
    if (folder_.rfind("/tmp/kalvora-bench-", 0) == 0) std::filesystem::remove_all(folder_, ignored);
  }

  // The whole export, saved under the name it offers.
  void exportOnce() {
    screen_.at(device::clockMicros() + 10000,
               [] { testing_device::click(GetDlgItem(GetActiveWindow(), IDOK)); });
    exportLaps(owner_);
  }
  std::string exported() const { return folder_ + "/Oval.csv"; }
  std::string reference() const { return folder_ + "/reference.csv"; }

 private:
  void makeRacer(RacerRecord& racer, int laps, int index) {
    racer.page = CreateWindowExW(0, u"ExportBenchWindow", u"", WS_CHILD, 0, 0, 10, 10, owner_, nullptr,
                                 nullptr, nullptr);
    HWND combo =
        CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 10, 10, racer.page,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSpeedUnitCombo)), nullptr, nullptr);
    for (const char16_t* unit :
         {u"min/100 yrd", u"min/100 m", u"mile/hour", u"kil/hour", u"min/mile", u"min/kil"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
    SendMessageW(combo, CB_SETCURSEL, KilometersPerHour, 0);
    std::u16string(u"Driver ").append(1, static_cast<char16_t>(u'1' + index)).copy(racer.driver, 255);
    for (int k = 0; k < laps; ++k) {
      auto* node = new LapNode{0.0, static_cast<Centiseconds>(6000 + (k * 37 + index) % 900),
                               racer.lastLapNode, nullptr};
      if (racer.lastLapNode) racer.lastLapNode->next = node;
      racer.lastLapNode = node;
      if (!racer.firstLap) racer.firstLap = node;
      racer.totalLapTime += node->lapTime;
    }
    racer.lapCount = laps;
    racer.elapsed = racer.totalLapTime;
  }

  device::HeadlessDisplay screen_;
  std::string folder_;
  HWND owner_ = nullptr;
};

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
