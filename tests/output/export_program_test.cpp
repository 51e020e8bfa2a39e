// Save Data in the whole program: WinMain's own window procedure and loop, virtual time, the
// headless screen. The worked example's race is timed with clicks on the page, then saved through
// the main window's command and the Save dialog, while a second racer is still running.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/shell.h"
#include "res/resource.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"
#include "store/track_library.h"
#include "tests/output/export_fixture.h"
#include "tests/support/device_test.h"

namespace {

class SaveDataProgram : public testing_device::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    setenv("KALVORA_FAKE_DATE", "2001-05-17", 1);
    std::memset(&appSettings, 0, sizeof appSettings);
    std::memset(&shell, 0, sizeof shell);
    std::memset(racers, 0, sizeof racers);
    lastShownMinutes = 0;
  }
  void TearDown() override {
    for (RacerRecord& r : racers) freeLapList(r);
    unsetenv("KALVORA_FAKE_DATE");
    DeviceTest::TearDown();
  }
  void TestBody() override {}

  // What an earlier session left in the registry: the Oval as the current track, kil/hour, two
  // racers, Ann in Kart 7.
  static void storeEarlierSession() {
    AppSettings earlier{};
    TrackInfo& track = earlier.track;
    std::u16string(u"Oval").copy(track.name, kTextUnits - 1);
    std::u16string(u"400").copy(track.lapLengthText, kTextUnits - 1);
    std::u16string(u"10").copy(track.numLaps, kTextUnits - 1);
    std::u16string(u"4").copy(track.numTurns, kTextUnits - 1);
    std::u16string(u"21").copy(track.airTemp, kTextUnits - 1);
    std::u16string(u"30").copy(track.trackTemp, kTextUnits - 1);
    std::u16string(u"dry").copy(track.conditions, kTextUnits - 1);
    track.distanceUnit = 0;
    earlier.speedUnit = 3;
    earlier.timerCount = 2;
    std::u16string(u"Ann").copy(racers[0].driver, kTextUnits - 1);
    std::u16string(u"Kart 7").copy(racers[0].vehicle, kTextUnits - 1);
    std::u16string(u"practice").copy(racers[0].comments, kTextUnits - 1);
    ASSERT_TRUE(saveTrack(track.name, track));
    ASSERT_TRUE(saveSettings(earlier));
    std::memset(racers, 0, sizeof racers);
  }

  void at(double seconds, std::function<void()> step) {
    screen().at(static_cast<int64_t>(seconds * 1e6 + 0.5), std::move(step));
  }
  static void press(int racer, int button) {
    SendMessageW(shell.sheetWindow, PSM_SETCURSEL, static_cast<WPARAM>(racer), 0);
    testing_device::click(GetDlgItem(racers[racer].page, button));
  }
  static HWND top() { return GetActiveWindow(); }

  std::string document(const std::string& name) const {
    std::ifstream in(folder() + "/documents/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(SaveDataProgram, TheWorkedExampleRaceIsSavedFromTheMenuCommand) {
  storeEarlierSession();
  at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });  // two racers, as stored
  at(1, [] { press(0, kStartStopButton); });
  at(10, [] { press(1, kStartStopButton); });
  at(66.32, [] { press(0, kLapResetButton); });
  at(129.30, [] { press(0, kStartStopButton); });
  at(130, [] { PostMessageW(shell.mainWindow, WM_COMMAND, kCmdSaveData, 0); });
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
