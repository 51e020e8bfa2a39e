/*
 * Starts each test from zeroed program globals and a fixed date, and gives it scripted steps to
 * drive the program with. Steps are queued with at() before the program's loop starts, and the
 * saved document is read once it has ended.
 */
#include "tests/output/program_fixture.h"

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "app/shell.h"
#include "stopwatch/racer.h"
#include "store/settings.h"
#include "store/track_library.h"

namespace output_testing {

void ProgramTest::SetUp() {
  DeviceTest::SetUp();
  setenv("KALVORA_FAKE_DATE", "2001-05-17", 1);
  std::memset(&appSettings, 0, sizeof appSettings);
  std::memset(&shell, 0, sizeof shell);
  // This drops the list pointers without freeing them, so TearDown has to have freed the previous
  // test's laps.
  std::memset(racers, 0, sizeof racers);
  lastShownMinutes = 0;
}

void ProgramTest::TearDown() {
  for (RacerRecord& r : racers) freeLapList(r);
  unsetenv("KALVORA_FAKE_DATE");
  DeviceTest::TearDown();
}

void ProgramTest::storeEarlierSession() {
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
  // The racers' texts go into the global array, as the settings passed to saveSettings have no
  // part in them here. It is cleared afterwards so that the program starts without them in memory.
  std::u16string(u"Ann").copy(racers[0].driver, kTextUnits - 1);
  std::u16string(u"Kart 7").copy(racers[0].vehicle, kTextUnits - 1);
  std::u16string(u"practice").copy(racers[0].comments, kTextUnits - 1);
  ASSERT_TRUE(saveTrack(track.name, track));
  ASSERT_TRUE(saveSettings(earlier));
  std::memset(racers, 0, sizeof racers);
}

void ProgramTest::at(double seconds, std::function<void()> step) {
  // Seconds become microseconds; adding 0.5 rounds, so a product just under a whole number does
  // not lose one.
  screen().at(static_cast<int64_t>(seconds * 1e6 + 0.5), std::move(step));
}

void ProgramTest::press(int racer, int button) {
  // SendMessageW returns after the tab has changed, so the click finds the page selected.
  SendMessageW(shell.sheetWindow, PSM_SETCURSEL, static_cast<WPARAM>(racer), 0);
  testing_device::click(GetDlgItem(racers[racer].page, button));
}

std::string ProgramTest::document(const std::string& name) const {
  // Binary mode keeps the \r\n pairs for exact comparison. A file that cannot be opened reads as
  // an empty string.
  std::ifstream in(folder() + "/documents/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace output_testing
