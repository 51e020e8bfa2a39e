/*
 * Counts the main window's timer ticks as they pass through the test loop, and runs that loop for
 * a set stretch of virtual time. SetUp installs programStep as the loop's hook, which fills the
 * map that ticks reads and clearTicks empties. The sheet needs its parent first, so buildSheet
 * makes the main window before createRacerSheet.
 */
#include "tests/app/sheet_fixture.h"

#include <map>

#include "platform/controls/propsheet.h"
#include "platform/system/clock.h"

namespace sheet_testing {
namespace {

std::map<UINT_PTR, int>& tickCounts() {
  static std::map<UINT_PTR, int> counts;
  return counts;
}

// The program's own step, after noting the main window's timer ticks and holding back the
// start-up chain.
bool programStep(MSG* msg) {
  if (msg->hwnd == shell.mainWindow && msg->message == WM_TIMER) ++tickCounts()[msg->wParam];
  if (msg->hwnd == shell.mainWindow && msg->message == WM_APP_STARTUP) return true;
  return preTranslateMessage(msg);
}

}  // namespace

void SheetTest::SetUp() {
  ShellTest::SetUp();
  appSettings.timerCount = 1;
  // The counts are static and outlive a test, so those of the one before are dropped here.
  clearTicks();
  testing_device::setPreTranslate(programStep);
}

void SheetTest::makeMainWindow(SIZE screenSize) {
  useScreen(screenSize);
  ASSERT_TRUE(registerMainClass(nullptr));
  ASSERT_TRUE(createMainWindow(nullptr, SW_SHOW));
  ASSERT_NE(shell.commandBar, nullptr);
}

HWND SheetTest::buildSheet(int timerCount, SIZE screenSize) {
  makeMainWindow(screenSize);
  appSettings.timerCount = timerCount;
  return shell.sheetWindow = createRacerSheet(shell.mainWindow);
}

void SheetTest::runFor(int64_t micros) {
  // Posts the quit from inside the loop once the clock reaches now + micros, which ends runLoop.
  screen().at(device::clockMicros() + micros, [] { PostQuitMessage(0); });
  runLoop();
}

int SheetTest::ticks(UINT_PTR id) {
  // Unlike operator[], find adds no entry for a timer that never ticked.
  auto it = tickCounts().find(id);
  return it == tickCounts().end() ? 0 : it->second;
}

void SheetTest::clearTicks() {
  tickCounts().clear();
}

std::u16string dlgText(HWND dialog, int id) {
  WCHAR buffer[1024] = {};
  // Text beyond 1023 characters is cut to leave room for the terminator.
  GetDlgItemTextW(dialog, id, buffer, 1024);
  return buffer;
}

RECT tabOnScreen(HWND sheet, int index) {
  RECT tab{};
  EXPECT_TRUE(device::propertySheetTabRect(sheet, index, &tab));
  POINT topLeft{tab.left, tab.top}, bottomRight{tab.right, tab.bottom};
  ClientToScreen(sheet, &topLeft);
  ClientToScreen(sheet, &bottomRight);
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

}  // namespace sheet_testing
