// What a user does to the racer sheet of the running program, and what a test reads back from it.
#pragma once

#include <string>
#include <vector>

#include "app/shell.h"
#include "stopwatch/racer.h"
#include "tests/support/device_test.h"

namespace race_steps {

// Only the selected page is on screen: a user picks the racer's tab first.
inline void press(int racer, int button) {
  SendMessageW(shell.sheetWindow, PSM_SETCURSEL, static_cast<WPARAM>(racer), 0);
  testing_device::click(GetDlgItem(racers[racer].page, button));
}
inline void startStop(int racer) {
  press(racer, kStartStopButton);
}
inline void lapReset(int racer) {
  press(racer, kLapResetButton);
}
inline void command(int id) {
  SendMessageW(shell.mainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
}
inline std::u16string text(int racer, int id) {
  WCHAR buffer[kTextUnits] = {};
  GetDlgItemTextW(racers[racer].page, id, buffer, kTextUnits);
  return buffer;
}
inline std::vector<Centiseconds> laps(int racer) {
  std::vector<Centiseconds> times;
  for (LapNode* n = racers[racer].firstLap; n; n = n->next) times.push_back(n->lapTime);
  return times;
}

}  // namespace race_steps
