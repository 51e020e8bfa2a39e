// The whole program on a headless device: fresh application state per test, the program's own
// loop step in the test loop, the settings key to seed and read back, and a count of the registry
// writes of a run. A test chooses its screen with useScreen before the program starts.
#pragma once

#include <string>

#include "app/shell.h"
#include "stopwatch/racer.h"
#include "store/settings.h"
#include "tests/support/device_test.h"

namespace shell_testing {

class ShellTest : public testing_device::DeviceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a step of the script inside the program's message loop at virtual time t milliseconds.
  void at(int64_t milliseconds, std::function<void()> step);
  // Starts the program; returns its exit code once the script has ended it.
  int runProgram();

  // The timer-count dialog while it is open (the window that holds the focused count edit), else
  // null.
  static HWND timerCountDialog();
  // Values of the settings key.
  static void storeNumber(const WCHAR* name, int32_t value);
  static bool storedNumber(const WCHAR* name, int32_t& value);
  // Registry value writes from now on (counted in the registry's database).
  void startCountingWrites();
  int registryWrites();
  // Saves the current block once and returns the registry writes that took.
  int writesOfOneSave();

  // Resets racers, settings and the shell's state, as at process start.
  static void resetApplication();
};

}  // namespace shell_testing
