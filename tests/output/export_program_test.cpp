// Save Data in the whole program: WinMain's own window procedure and loop, virtual time, the
// headless screen. The worked example's race is timed with clicks on the page, then saved through
// the main window's command and the Save dialog, while a second racer is still running.
#include <gtest/gtest.h>

#include <string>

#include "app/racer_page.h"
#include "app/shell.h"
#include "res/resource.h"
#include "tests/output/export_fixture.h"
#include "tests/support/program_test.h"

namespace {

using program_testing::press;

class SaveDataProgram : public program_testing::ProgramTest {};

TEST_F(SaveDataProgram, TheWorkedExampleRaceIsSavedFromTheMenuCommand) {
  storeEarlierSession();
  at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });  // two racers, as stored
  at(1, [] { press(0, kStartStopButton); });
  at(10, [] { press(1, kStartStopButton); });
  at(66.32, [] { press(0, kLapResetButton); });
  at(129.30, [] { press(0, kStartStopButton); });
  at(130, [] { program_testing::chooseMenu(u'F', u'S'); });
  bool offered = false;
  at(130.1, [&] {
    offered = testing_device::windowText(GetDlgItem(top(), export_testing::kSaveNameField)) == u"Oval.csv";
    testing_device::click(GetDlgItem(top(), IDOK));
  });
  at(131, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  WinMain(nullptr, nullptr, nullptr, SW_SHOW);

  EXPECT_TRUE(offered);
  const std::string file = document("Oval.csv");
  // Racer 2 was still running when the file was written: its block has the time last shown.
  const std::string racer2 =
      "Racer2,Vehicle,Comments,Date\r\n"
      ",,,05/17/2001\r\n"
      "Laps,Split,Speed\r\n"
      "FinalTime,0:02:00.09\r\n"  // shown by the tick before the click at 2:00.10
      "Best Lap,Best Speed\r\n"
      "00:00.00,0\r\n"
      "Avg Lap,Avg Speed\r\n"
      "00:00.00,0\r\n"
      "\r\n";
  std::string expected = export_testing::kWorkedExample;
  expected.replace(expected.size() - 2, 2, racer2);
  EXPECT_EQ(file, expected);
}

}  // namespace
