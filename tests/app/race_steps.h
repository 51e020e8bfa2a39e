// What a user does to the racer sheet of the running program, and what a test reads back from it.
#pragma once

#include <string>
#include <vector>

#include "app/racer_page.h"
#include "app/shell.h"
#include "stopwatch/racer.h"
#include "tests/support/program_test.h"

namespace race_steps {

using program_testing::lapReset;
using program_testing::press;
using program_testing::startStop;

inline std::u16string text(int racer, int id) {
  return program_testing::pageText(racer, id);
}
inline std::vector<Centiseconds> laps(int racer) {
  std::vector<Centiseconds> times;
  for (LapNode* n = racers[racer].firstLap; n; n = n->next) times.push_back(n->lapTime);
  return times;
}

}  // namespace race_steps
