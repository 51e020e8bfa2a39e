// The benchmarks' running race: the program's main window and a sheet of eight racers, all
// started, on the headless screen in virtual time; with the race journal on, its file lives in a
// temporary folder of its own.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "journal/race_journal.h"
#include "journal/race_restore.h"
#include "platform/api.h"
#include "platform/core/device_state.h"
#include "platform/core/paint_pass.h"
#include "platform/display/headless/headless_display.h"
#include "platform/system/clock.h"
#include "platform/system/clock_testing.h"
#include "platform/system/journal_testing.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"
#include "tests/support/program_test.h"

class EightRacers {
 public:
  explicit EightRacers(bool journal = false) {
    device::resetDeviceState();
    device::useVirtualClock(true);
    screen_.setTimeLimit(INT64_MAX);
    device::setDisplay(&screen_);
    program_testing::resetProgram();
    InitCommonControls();
    registerMainClass(nullptr);
    createMainWindow(nullptr, SW_SHOW);
    followTheRace();
    prepareClock();
    if (journal) {
      char pattern[] = "/tmp/kalvora-bench-XXXXXX";
      folder_ = mkdtemp(pattern) ? pattern : "";
      device::setJournalPath(journalFile());
      openRaceJournal(nullptr);
      offerRaceRestore(shell.mainWindow);  // a new journal: nothing to ask
    }
    appSettings.timerCount = 8;
    appSettings.track.lapLength = 400;
    shell.sheetWindow = createRacerSheet(shell.mainWindow);
    startAll(currentRaceSetup());
    device::paintInvalidWindows();
  }
  ~EightRacers() {
    program_testing::resetProgram();
    device::setJournalPath("");
    device::resetDeviceState();
    device::setDisplay(nullptr);
    device::useVirtualClock(false);
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  // One hundredth later, so every text changes.
  void nextHundredth() { at(now_ + 10000); }
  void at(int64_t micros) {
    now_ = micros;
    device::setVirtualClock(now_);
  }
  std::string journalFile() const { return folder_ + "/journal.db"; }
  // The journal's file and its write-ahead log together.
  uint64_t journalBytes() const {
    std::error_code error;
    uint64_t bytes = 0;
    for (const char* suffix : {"", "-wal"}) {
      uint64_t size = std::filesystem::file_size(journalFile() + suffix, error);
      if (!error) bytes += size;
    }
    return bytes;
  }

 private:
  device::HeadlessDisplay screen_;
  int64_t now_ = 0;
  std::string folder_;
};

// The middle of the figures a benchmark took in turns.
inline double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}
