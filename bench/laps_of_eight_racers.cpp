/*
 * Sets up a race whose laps are linked straight into the racer records, and exports it in virtual
 * time. The constructor resets the device state, installs clock and screen, and creates the owner
 * window before the racers, whose pages are its children. Each export queues its click on OK first
 * and then enters the save. The destructor resets program and device before it lets go of the
 * screen.
 */
#include "bench/laps_of_eight_racers.h"

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "app/save_commands.h"
#include "platform/core/device_state.h"
#include "platform/display/display.h"
#include "platform/system/clock.h"
#include "platform/system/clock_testing.h"
#include "stopwatch/lap_statistics.h"
#include "store/settings.h"
#include "tests/support/device_test.h"
#include "tests/support/program_test.h"

LapsOfEightRacers::LapsOfEightRacers(int totalLaps) {
  char pattern[] = "/tmp/kalvora-bench-XXXXXX";
  // mkdtemp fills in the X's of pattern in place; on failure the folder is /tmp itself, which the
  // destructor's prefix test keeps from being removed.
  folder_ = mkdtemp(pattern) ? pattern : "/tmp";
  setenv("KALVORA_DOCUMENTS_DIR", folder_.c_str(), 1);
  device::resetDeviceState();
  device::useVirtualClock(true);
  screen_.setTimeLimit(INT64_MAX);
  device::setDisplay(&screen_);
  InitCommonControls();
  program_testing::resetProgram();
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
  // Integer division drops a remainder: 2001 laps give each of the eight racers 250, 2000 in all.
  for (int i = 0; i < kMaxRacers; ++i) makeRacer(i, totalLaps / kMaxRacers);
}

LapsOfEightRacers::~LapsOfEightRacers() {
  program_testing::resetProgram();
  device::resetDeviceState();
  device::setDisplay(nullptr);
  device::useVirtualClock(false);
  std::error_code ignored;
  if (folder_.rfind("/tmp/kalvora-bench-", 0) == 0) std::filesystem::remove_all(folder_, ignored);
}

void LapsOfEightRacers::exportOnce() {
  screen_.at(device::clockMicros() + 10000,
             [] { testing_device::click(GetDlgItem(GetActiveWindow(), IDOK)); });
  saveLapData(owner_);
}

void LapsOfEightRacers::makeRacer(int index, int laps) {
  RacerRecord& racer = racers[index];
  racer.page = CreateWindowExW(0, u"ExportBenchWindow", u"", WS_CHILD, 0, 0, 10, 10, owner_, nullptr, nullptr,
                               nullptr);
  racer.speedUnit = KilometersPerHour;
  std::u16string(u"Driver ").append(1, static_cast<char16_t>(u'1' + index)).copy(racer.driver, 255);
  for (int k = 0; k < laps; ++k) {
    // Lap times stay within 6000 to 6899: for index 2 and k 25, 927 % 900 leaves 27, so 6027.
    auto* node = new LapNode{0.0, static_cast<Centiseconds>(6000 + (k * 37 + index) % 900), racer.lastLapNode,
                             nullptr};
    if (racer.lastLapNode) racer.lastLapNode->next = node;
    racer.lastLapNode = node;
    if (!racer.firstLap) racer.firstLap = node;
    racer.totalLapTime += node->lapTime;
  }
  racer.lapCount = laps;
  racer.elapsed = racer.totalLapTime;
}
