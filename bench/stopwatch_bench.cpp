// The stopwatch's own costs on the headless screen with eight racers on their pages: a LAP press
// from the clock reading to the page's texts (and the painting they cause), and one refresh tick
// of all eight running racers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "app/shell.h"
#include "platform/api.h"
#include "platform/core/paint_pass.h"
#include "platform/device.h"
#include "platform/display/headless/headless_display.h"
#include "platform/system/clock.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"

namespace {

// The program's main window and a sheet of eight racers, all running, in virtual time.
class EightRacers {
 public:
  EightRacers() {
    device::resetDeviceState();
    device::useVirtualClock(true);
    screen_.setTimeLimit(INT64_MAX);
    device::setDisplay(&screen_);
    std::memset(&appSettings, 0, sizeof appSettings);
    std::memset(&shell, 0, sizeof shell);
    std::memset(racers, 0, sizeof racers);
    initRacers();
    InitCommonControls();
    registerMainClass(nullptr);
    createMainWindow(nullptr, SW_SHOW);
    prepareClock();
    appSettings.timerCount = 8;
    appSettings.track.lapLength = 400;
    shell.sheetWindow = createRacerSheet(shell.mainWindow);
    startAll();
    device::paintInvalidWindows();
  }
  ~EightRacers() {
    for (RacerRecord& r : racers) freeLapList(r);
    device::resetDeviceState();
    device::setDisplay(nullptr);
    device::useVirtualClock(false);
  }
  // One hundredth later, so every text changes.
  void nextHundredth() {
    now_ += 10000;
    device::setVirtualClock(now_);
  }

 private:
  device::HeadlessDisplay screen_;
  int64_t now_ = 0;
};

void LapPress(benchmark::State& state) {
  EightRacers race;
  for (auto _ : state) {
    race.nextHundredth();
    lapResetPressed(racers[0], racers[0].page);
    device::paintInvalidWindows();
  }
}
BENCHMARK(LapPress);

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
