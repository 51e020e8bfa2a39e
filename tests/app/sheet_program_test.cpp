// The racer sheet in the whole program: the start-up chain builds it after the timer-count
// dialog, placed for the screen, with the focus on the first START button; Add Racer from the
// menu adds a page; what is typed into a Driver box is saved at exit.
#include <gtest/gtest.h>

#include "tests/app/sheet_fixture.h"

namespace sheet_testing {
namespace {

class SheetProgram : public SheetTest {
 protected:
  // Answers the timer-count dialog with this count, at virtual time t milliseconds.
  void answerTimerCount(int64_t t, const std::u16string& count) {
    at(t / 1000.0, [count] {
      HWND edit = GetFocus();
      ASSERT_EQ(GetDlgCtrlID(edit), 1211);
      SetWindowTextW(edit, count.c_str());
      testing_device::click(GetDlgItem(GetParent(edit), IDOK));
    });
  }
  void closeAt(int64_t t) {
    at(t / 1000.0, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  }
};

TEST_F(SheetProgram, StartUpBuildsTheSheetWithTheFocusOnStart) {
  useScreen(kWideScreen);
  answerTimerCount(100, u"3");
  bool checked = false;
  at(0.2, [&] {
    checked = true;
    HWND sheet = shell.sheetWindow;
    ASSERT_TRUE(IsWindow(sheet));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsWindow(racers[i].page)) << i;
    EXPECT_EQ(racers[3].page, nullptr);
    EXPECT_EQ(GetFocus(), GetDlgItem(racers[0].page, kStartStopButton));
    // Wide: centred on the main window.
    RECT s{}, m{};
    GetWindowRect(sheet, &s);
    GetWindowRect(shell.mainWindow, &m);
    EXPECT_EQ(s.left, ((m.right - m.left) - (s.right - s.left)) / 2);
    EXPECT_EQ(s.top, ((m.bottom - m.top) - (s.bottom - s.top)) / 2);
  });
  // Add Racer from the menu: page 4, selected, below the command bar at x 0.
  at(0.3, [] { program_testing::chooseMenu(u'F', u'A'); });
  at(0.4, [&] {
    HWND sheet = shell.sheetWindow;
    ASSERT_TRUE(IsWindow(racers[3].page));
    EXPECT_EQ(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), reinterpret_cast<LRESULT>(racers[3].page));
    RECT s{};
    GetWindowRect(sheet, &s);
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.top, CommandBar_Height(shell.commandBar) + 1);
  });
  closeAt(500);
  runProgram();
  EXPECT_TRUE(checked);
  EXPECT_EQ(appSettings.timerCount, 4);
}

TEST_F(SheetProgram, NarrowScreenGetsABarePopupBelowTheCommandBar) {
  useScreen(kPortraitScreen);
  answerTimerCount(100, u"2");
  bool checked = false;
  at(0.2, [&] {
    checked = true;
    HWND sheet = shell.sheetWindow;
    ASSERT_TRUE(IsWindow(sheet));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(sheet, GWL_STYLE)) & ~WS_VISIBLE,
              static_cast<DWORD>(WS_POPUP));
    RECT s{};
    GetWindowRect(sheet, &s);
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.top, CommandBar_Height(shell.commandBar) + 1);
    EXPECT_LE(s.right, 240);
    EXPECT_EQ(GetFocus(), GetDlgItem(racers[0].page, kStartStopButton));
  });
  closeAt(300);
  runProgram();
  EXPECT_TRUE(checked);
}

TEST_F(SheetProgram, TypedDriverIsSavedAtExit) {
  useScreen(kWideScreen);
  answerTimerCount(100, u"1");
  at(0.2, [] {
    testing_device::click(GetDlgItem(racers[0].page, kDriverEdit));
    testing_device::typeText(u"Ann");
  });
  closeAt(300);
  runProgram();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR driver[kTextUnits] = {};
  DWORD size = sizeof driver;
  EXPECT_EQ(RegQueryValueExW(key, u"driver1", nullptr, nullptr, reinterpret_cast<BYTE*>(driver), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(std::u16string(driver), u"Ann");
}

}  // namespace
}  // namespace sheet_testing
