// The whole program on a headless device (the program fixture), with the settings key to seed and
// read back and a count of the registry writes of a run. A test chooses its screen with useScreen
// before the program starts.
#pragma once

#include <string>

#include "app/shell.h"
#include "stopwatch/racer.h"
#include "store/settings.h"
#include "tests/support/program_test.h"

namespace shell_testing {

class ShellTest : public program_testing::ProgramTest {
 protected:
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
};

}  // namespace shell_testing
