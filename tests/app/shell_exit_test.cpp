// Every way out of the program frees the shown racers' laps and saves the settings exactly once; a
// start that fails before the settings are read writes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/display.h"
#include "tests/app/shell_fixture.h"

namespace shell_testing {
namespace {

struct WayOut {
  const char* name;
  std::function<void()> leave;  // run inside the loop once the sheet is up
};

class Exit : public ShellTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(Exit, FreesTheLapsAndSavesOnce) {
  storeNumber(u"TotalTimers", 3);
  startCountingWrites();
  int writesBefore = registryWrites();
  at(0.01, [&] { testing_device::pressKey(VK_RETURN); });
  at(0.02, [&] {
    racers[0].firstLap = racers[0].lastLapNode = new LapNode{1.5, 3000, nullptr, nullptr};
    GetParam().leave();
  });
  EXPECT_EQ(runProgram(), 1);
  int runWrites = registryWrites() - writesBefore;
  EXPECT_EQ(racers[0].firstLap, nullptr);
  int32_t stored = 0;
  ASSERT_TRUE(storedNumber(u"TotalTimers", stored));
  EXPECT_EQ(stored, 3);
  int oneSave = writesOfOneSave();
  EXPECT_GT(oneSave, 0);
  EXPECT_EQ(runWrites, oneSave);
}

INSTANTIATE_TEST_SUITE_P(Ways, Exit,
                         ::testing::Values(WayOut{"MenuClose",
                                                  [] { program_testing::chooseMenu(u'F', u'C'); }},
                                           WayOut{"CloseAdornment", [] { program_testing::clickBarClose(); }},
                                           WayOut{"CloseRequest",
                                                  [] {
                                                    device::InputEvent e;
                                                    e.kind = device::InputKind::CloseRequest;
                                                    testing_device::inject(e);
                                                  }}),
                         [](const ::testing::TestParamInfo<WayOut>& test) { return test.param.name; });

using Start = ShellTest;

// A close request while the timer-count dialog is still open ends the run too, with the count
// as loaded.
TEST_F(Start, ClosingDuringTheTimerCountDialogSavesOnce) {
  storeNumber(u"TotalTimers", 2);
  startCountingWrites();
  int writesBefore = registryWrites();
  at(0.01, [&] {
    ASSERT_NE(timerCountDialog(), nullptr);
    device::InputEvent e;
    e.kind = device::InputKind::CloseRequest;
    screen().inject(e);
  });
  EXPECT_EQ(runProgram(), 1);
  int runWrites = registryWrites() - writesBefore;
  EXPECT_EQ(runWrites, writesOfOneSave());
}

// The class cannot be registered (it exists already): the program ends at once and neither reads
// nor writes the registry.
TEST_F(Start, AFailedClassRegistrationEndsTheProgramWithoutSaving) {
  storeNumber(u"TotalTimers", 5);
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"kalvora";
  ASSERT_NE(RegisterClassW(&wc), 0);
  startCountingWrites();
  int writesBefore = registryWrites();
  bool stepRan = false;
  at(0.01, [&] { stepRan = true; });
  EXPECT_NE(runProgram(), 1);
  EXPECT_FALSE(stepRan);
  EXPECT_EQ(shell.mainWindow, nullptr);
  EXPECT_EQ(appSettings.timerCount, 0);  // never loaded
  EXPECT_EQ(registryWrites(), writesBefore);
}

}  // namespace
}  // namespace shell_testing
