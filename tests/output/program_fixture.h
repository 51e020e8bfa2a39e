// The whole program for the output's tests: WinMain's own window procedure and loop, virtual time,
// the headless screen, a fixed date, and what an earlier session left in the registry.
#pragma once

#include <functional>
#include <string>

#include "tests/support/device_test.h"

namespace output_testing {

class ProgramTest : public testing_device::DeviceTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void TestBody() override {}

  // What an earlier session left in the registry: the Oval as the current track, kil/hour, two
  // racers, Ann in Kart 7.
  static void storeEarlierSession();

  // A step at this virtual time, in seconds from the start of the program.
  void at(double seconds, std::function<void()> step);
  // Only the selected page is on screen: a user picks the racer's tab first.
  static void press(int racer, int button);
  static HWND top() { return GetActiveWindow(); }

  std::string document(const std::string& name) const;
};

}  // namespace output_testing
