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

// A track named in Track Info with blanks around its name, or of blanks only: Save Data and Save
// Report offer the name without them, and "race" for a name of blanks, never a hidden file.
struct BlankNameCase {
  const char* what;
  std::u16string trackName;
  std::string offered;  // without its extension
};

void PrintTo(const BlankNameCase& c, std::ostream* os) {
  *os << c.what;
}

class BlankTrackName : public program_testing::ProgramTest,
                       public ::testing::WithParamInterface<BlankNameCase> {};

TEST_P(BlankTrackName, IsLeftOutOfTheOfferedFileNames) {
  const BlankNameCase& c = GetParam();
  storeEarlierSession();
  at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
  at(0.2, [] { program_testing::chooseMenu(u'E', u'T'); });
  at(0.3, [&] {
    SetDlgItemTextW(top(), kTrackNameCombo, c.trackName.c_str());
    testing_device::click(GetDlgItem(top(), IDOK));
  });
  std::u16string offeredData, offeredReport;
  const auto saveAsOffered = [](std::u16string& offered) {
    return [&offered] {
      offered = testing_device::windowText(GetDlgItem(top(), export_testing::kSaveNameField));
      testing_device::click(GetDlgItem(top(), IDOK));
    };
  };
  at(1, [] { program_testing::chooseMenu(u'F', u'S'); });
  at(1.1, saveAsOffered(offeredData));
  at(2, [] { program_testing::chooseMenu(u'F', u'P'); });
  at(2.1, saveAsOffered(offeredReport));
  finishAt(3);

  EXPECT_EQ(std::u16string(appSettings.track.name), c.trackName) << "the track keeps its name as typed";
  const std::u16string offered(c.offered.begin(), c.offered.end());
  EXPECT_EQ(offeredData, offered + u".csv");
  EXPECT_EQ(offeredReport, offered + u".html");
  EXPECT_NE(document(c.offered + ".csv"), "");
  EXPECT_NE(document(c.offered + ".html"), "");
}

INSTANTIATE_TEST_SUITE_P(Names, BlankTrackName,
                         ::testing::Values(BlankNameCase{"BlanksOnly", u"   ", "race"},
                                           BlankNameCase{"BlanksAround", u"  Big Oval ", "Big Oval"}),
                         [](const ::testing::TestParamInfo<BlankNameCase>& p) {
                           return std::string(p.param.what);
                         });

}  // namespace
