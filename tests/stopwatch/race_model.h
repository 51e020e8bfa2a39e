// The race model alone, with no window at all: the eight records as at process start, no listener
// on the change channel and no page steps left, on the device's virtual clock. A racer given a
// page here is only reset as a new page resets it, in a unit of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/clock_testing.h"
#include "stopwatch/lap_statistics.h"
#include "stopwatch/race_changes.h"
#include "stopwatch/race_mend.h"
#include "stopwatch/racer.h"
#include "stopwatch/state_machine.h"

namespace race_model {

// The eight records as at process start, no listener and no page steps.
inline void freshRecords() {
  for (RacerRecord& r : racers) freeLapList(r);
  std::memset(racers, 0, sizeof racers);
  initRacers();
  clearRaceListeners();
  for (int i = 0; i < kMaxRacers; ++i) clearPageSteps(i);
}

class RaceModel : public ::testing::Test {
 protected:
  void SetUp() override {
    device::useVirtualClock(true);
    device::setVirtualClock(0);
    prepareClock();
    freshRecords();
  }
  void TearDown() override {
    freshRecords();
    device::useVirtualClock(false);
  }
  // Racers 0 to count - 1 as new pages leave them at clock reading `at`, timed in unit.
  void showRacers(int count, Centiseconds at = 0, int32_t unit = KilometersPerHour) {
    setup.shownRacers = count;
    for (int i = 0; i < count; ++i) {
      resetRacer(racers[i], at);
      racers[i].speedUnit = unit;
      keepRaceBase(racers[i]);
    }
  }
  // The virtual clock at this reading, as the press handlers will read it: modulo 2^32, so that a
  // reading past 0xFFFFFFFF is one across the clock's wrap.
  static void clockAt(int64_t reading) { device::setVirtualClock(reading * 10000); }
  static std::vector<Centiseconds> lapsOf(int racer) {
    std::vector<Centiseconds> laps;
    for (const LapNode* n = racers[racer].firstLap; n; n = n->next) laps.push_back(n->lapTime);
    return laps;
  }

  RaceSetup setup{0, 400, Meters};
};

}  // namespace race_model
