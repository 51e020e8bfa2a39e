// The whole program on a headless device: fresh application state per test, a screen of the test's
// size, the settings key to seed and read back, and a count of the registry writes of a run.
#pragma once

#include <memory>
#include <string>

#include "app/shell.h"
#include "platform/display/headless/headless_display.h"
#include "stopwatch/racer.h"
#include "store/settings.h"
#include "tests/support/device_test.h"

namespace shell_testing {

// A headless display that keeps the paths of the sounds it was asked to play.
class ListeningDisplay : public device::HeadlessDisplay {
 public:
  using HeadlessDisplay::HeadlessDisplay;
  bool playSound(const std::string& path) override {
    played.push_back(path);
    return true;
  }
  std::vector<std::string> played;
};

class ShellTest : public testing_device::DeviceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the display by one of this size; call before WinMain.
  void useScreen(SIZE size);
  // The display scripts and input go to.
  ListeningDisplay& display();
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

 private:
  std::unique_ptr<ListeningDisplay> screen_;
};

}  // namespace shell_testing
