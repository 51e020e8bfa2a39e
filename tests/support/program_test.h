// The one fixture of the tests that run the program, or parts of it, on the headless device: every
// process-wide state of the application fresh for each test (racers, settings, the shell, the race
// shell, the journal's), the program's own loop step in the test loop, a fixed date, scripted
// steps at virtual times, and what a user does to the sheet.
#pragma once

#include <functional>
#include <string>

#include "tests/support/device_test.h"

namespace program_testing {

// Every process-wide state of the application as at process start; lap lists are freed first.
void resetProgram();

class ProgramTest : public testing_device::DeviceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A step at this virtual time, in seconds from the start of the test, run inside whatever loop
  // runs then (the program's, or a dialog's).
  void at(double seconds, std::function<void()> step);
  // A step of checks at this virtual time that must run: expectAllChecksRan() tells when one did not.
  void check(double seconds, std::function<void()> body);
  // Every check given since the last call ran.
  void expectAllChecksRan();
  // Closes the main window at this time, runs the program and expects every check to have run.
  void finishAt(double seconds);
  // Starts the program (WinMain); returns its exit code once the script has ended it.
  static int runProgram();
  // What an earlier session left in the registry: the Oval (400 meters, 10 laps, 4 turns, 21, 30,
  // dry) as the current track, kil/hour, two racers, Ann in Kart 7 with "practice".
  static void storeEarlierSession();
  // A file of the documents folder, whole.
  std::string document(const std::string& name) const;
  // The modal window on top: a dialog, or a message box.
  static HWND top() { return GetActiveWindow(); }

 private:
  int checksRun_ = 0, checksExpected_ = 0;
};

// What a user does to the racer sheet of the running program. Only the selected page is on screen:
// the racer's tab is picked first, then the page's button is clicked.
void press(int racer, int button);
void startStop(int racer);
void lapReset(int racer);
// A page control's text.
std::u16string pageText(int racer, int controlId);
// A button of the command bar clicked: Start All, Stop All or Reset All, by its command.
void clickBarButton(int command);
// The command bar's close button clicked.
void clickBarClose();
// A menu item chosen with the keyboard: Alt and the title's letter, then the item's letter.
void chooseMenu(char16_t title, char16_t item);
// A speed unit picked on the racer's page: its list opened with a click, then the unit's row
// chosen with the keys.
void chooseSpeedUnit(int racer, int unit);
// Text typed into a box of the racer's page: clicked, everything in it selected, then typed over.
void typeIntoPage(int racer, int controlId, const std::u16string& text);

}  // namespace program_testing
