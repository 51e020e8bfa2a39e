/*
 * Runs the real WinMain inside a test, with steps scripted at virtual times and gestures aimed at
 * the program's own windows. SetUp builds the device first, then moves the registry into its
 * folder and resets the application's globals; TearDown undoes this in reverse. A test schedules
 * its steps with at and check before finishAt starts the program, because runProgram returns only
 * when the program ends. The gesture helpers find their targets through the global shell and
 * racers, so they belong in steps that run while those windows exist.
 */
#include "tests/support/program_test.h"

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "app/racer_page.h"
#include "app/racer_view.h"
#include "app/shell.h"
#include "journal/race_journal.h"
#include "platform/controls/commandbar.h"
#include "platform/core/window.h"
#include "platform/device.h"
#include "platform/system/registry_testing.h"
#include "stopwatch/race_changes.h"
#include "stopwatch/racer.h"
#include "store/settings.h"
#include "store/track_library.h"

namespace program_testing {

void resetProgram() {
  // As the program's entry does before anything else.
  registerApplication();
  // Zeroing the records would lose the pointers to their laps, so the lists are freed before the
  // memset.
  for (RacerRecord& r : racers) freeLapList(r);
  std::memset(racers, 0, sizeof racers);
  std::memset(&appSettings, 0, sizeof appSettings);
  std::memset(&shell, 0, sizeof shell);
  lastShownMinutes = 0;
  closeRaceJournal();
  initRacers();
  // As WinMain has the program follow the race.
  followTheRace();
}

void ProgramTest::SetUp() {
  DeviceTest::SetUp();
  // The path needs folder(), which is set only once the base SetUp has run.
  device::setRegistryPath(folder() + "/device/registry.db");
  setenv("KALVORA_FAKE_DATE", "2001-05-17", 1);
  resetProgram();
  // The base SetUp clears this hook, so it is installed afterwards.
  testing_device::setPreTranslate(preTranslateMessage);
}

void ProgramTest::TearDown() {
  resetProgram();
  unsetenv("KALVORA_FAKE_DATE");
  // The registry file lies in the folder that the base TearDown deletes, so it is closed first.
  device::closeRegistry();
  device::setRegistryPath("");
  DeviceTest::TearDown();
}

void ProgramTest::at(double seconds, std::function<void()> step) {
  // Seconds become whole microseconds. Adding 0.5 rounds a product that falls just short:
  // 289999.9999 becomes 290000 where the bare cast would give 289999.
  screen().at(static_cast<int64_t>(seconds * 1e6 + 0.5), std::move(step));
}

void ProgramTest::check(double seconds, std::function<void()> body) {
  // Counted when scheduled, while checksRun_ counts when the step fires; a program that ends early
  // leaves the two unequal.
  ++checksExpected_;
  at(seconds, [this, body = std::move(body)] {
    ++checksRun_;
    body();
  });
}

void ProgramTest::finishAt(double seconds) {
  // The window handle is read when the step fires, since the window does not exist at scheduling
  // time. Posting lets the step return before the close is handled.
  at(seconds, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  runProgram();
  expectAllChecksRan();
}

void ProgramTest::expectAllChecksRan() {
  EXPECT_EQ(checksRun_, checksExpected_) << "the program ended before its checks";
  checksRun_ = checksExpected_ = 0;
}

int ProgramTest::runProgram() {
  return WinMain(nullptr, nullptr, nullptr, SW_SHOW);
}

void ProgramTest::storeEarlierSession() {
  AppSettings earlier{};
  TrackInfo& track = earlier.track;
  // copy adds no terminator; stopping at kTextUnits - 1 leaves the last zero of the cleared struct
  // in place.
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
  WCHAR texts[kMaxRacers][3][kTextUnits] = {};
  std::u16string(u"Ann").copy(texts[0][0], kTextUnits - 1);
  std::u16string(u"Kart 7").copy(texts[0][1], kTextUnits - 1);
  std::u16string(u"practice").copy(texts[0][2], kTextUnits - 1);
  RacerTexts fields{};
  for (int i = 0; i < kMaxRacers; ++i) fields[i] = {texts[i][0], texts[i][1], texts[i][2]};
  // A failed ASSERT leaves only this function, and the calling test carries on.
  ASSERT_TRUE(saveTrack(track.name, track));
  ASSERT_TRUE(saveSettings(earlier, fields));
}

std::string ProgramTest::document(const std::string& name) const {
  std::ifstream in(folder() + "/documents/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void press(int racer, int button) {
  // The page is selected at once, but the click waits in the queue: the loop must deliver it
  // before another racer's page is picked.
  SendMessageW(shell.sheetWindow, PSM_SETCURSEL, static_cast<WPARAM>(racer), 0);
  testing_device::click(GetDlgItem(racers[racer].page, button));
}

void startStop(int racer) {
  press(racer, kStartStopButton);
}

void lapReset(int racer) {
  press(racer, kLapResetButton);
}

std::u16string pageText(int racer, int controlId) {
  // The page is read without being selected. Text beyond kTextUnits - 1 units is cut.
  WCHAR buffer[kTextUnits] = {};
  GetDlgItemTextW(racers[racer].page, controlId, buffer, kTextUnits);
  return buffer;
}

namespace {

// Clicks the middle of the first entry of the command bar that is kind (and has command, for a
// button); false when there is none.
bool clickBarEntry(device::BarEntryKind kind, int command) {
  const device::CommandBarState* bar = device::commandBarState(shell.commandBar);
  if (!bar) return false;
  for (const device::BarEntry& e : bar->entries) {
    // The command matters for buttons only; for other kinds the first entry of that kind matches.
    if (e.kind != kind || (kind == device::BarEntryKind::Button && e.command != command)) continue;
    POINT middle{(e.rect.left + e.rect.right) / 2, (e.rect.top + e.rect.bottom) / 2};
    // Entry rectangles are relative to the bar, while clickAt takes screen coordinates.
    ClientToScreen(shell.commandBar, &middle);
    testing_device::clickAt(middle);
    return true;
  }
  return false;
}

}  // namespace

void clickBarButton(int command) {
  EXPECT_TRUE(clickBarEntry(device::BarEntryKind::Button, command)) << "no command bar button " << command;
}

void clickBarClose() {
  EXPECT_TRUE(clickBarEntry(device::BarEntryKind::Close, 0)) << "no close button on the command bar";
}

void chooseMenu(char16_t title, char16_t item) {
  // The characters serve directly as key codes, so letters must be capitals: 'F' is the F key, but
  // 'f' has the code of numpad 6.
  testing_device::pressKey(title, false, false, true);
  testing_device::pressKey(item);
}

void chooseSpeedUnit(int racer, int unit) {
  SendMessageW(shell.sheetWindow, PSM_SETCURSEL, static_cast<WPARAM>(racer), 0);
  testing_device::click(GetDlgItem(racers[racer].page, kSpeedUnitCombo));
  // Home starts from the first row whatever was selected, so unit is a zero-based row: 3 means
  // three Downs.
  testing_device::pressKey(VK_HOME);
  for (int i = 0; i < unit; ++i) testing_device::pressKey(VK_DOWN);
  testing_device::pressKey(VK_RETURN);
}

void typeIntoPage(int racer, int controlId, const std::u16string& text) {
  SendMessageW(shell.sheetWindow, PSM_SETCURSEL, static_cast<WPARAM>(racer), 0);
  testing_device::click(GetDlgItem(racers[racer].page, controlId));
  testing_device::pressKey('A', false, true);  // Ctrl+A: everything in the box
  // An empty text types nothing, so the old contents stay, selected.
  testing_device::typeText(text);
}

}  // namespace program_testing
