// The racer sheet on the program's own main window: the class registerMainClass registers, the
// window and command bar createMainWindow makes, and the program's loop step in the test loop. The
// test builds the sheet itself, at the size and count it needs, so the start-up chain that would
// ask for the count is held back.
#pragma once

#include <string>

#include "app/racer_page.h"
#include "stopwatch/racer.h"
#include "tests/app/shell_fixture.h"

namespace sheet_testing {

constexpr SIZE kWideScreen{640, 480};      // landscape, wide
constexpr SIZE kLandscapeStrip{640, 240};  // landscape, not wide
constexpr SIZE kPortraitScreen{240, 320};  // portrait

class SheetTest : public shell_testing::ShellTest {
 protected:
  void SetUp() override;

  // The program's main window on a screen of this size, without its start-up chain.
  void makeMainWindow(SIZE screenSize = kWideScreen);
  // makeMainWindow, then the sheet with this many racers, as the start-up chain builds it.
  HWND buildSheet(int timerCount, SIZE screenSize = kWideScreen);
  // Runs the test loop for this much virtual time.
  void runFor(int64_t micros);

  // WM_TIMER messages for the main window that the loop took, by timer identifier.
  static int ticks(UINT_PTR id);
  static void clearTicks();
};

std::u16string dlgText(HWND dialog, int id);
// The tab of page index of the sheet, in screen coordinates.
RECT tabOnScreen(HWND sheet, int index);

}  // namespace sheet_testing
