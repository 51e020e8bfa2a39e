// The racer sheet in the whole program: the start-up chain builds it after the timer-count
// dialog, placed for the screen, with the focus on the first START button; Add Racer from the
// menu adds a page; what is typed into a Driver box is saved at exit.
#include <gtest/gtest.h>

#include <string>

#include "stopwatch/lap_statistics.h"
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

// A stored speed unit that is none of the six: the pages preselect the first, their speeds and the
// report are in it, and the stored value is written back as it was unless a page picks a unit.
class StoredUnitOutOfRange : public SheetProgram, public ::testing::WithParamInterface<int32_t> {
 protected:
  static int32_t selectedUnit(int racer) {
    return static_cast<int32_t>(SendDlgItemMessageW(racers[racer].page, kSpeedUnitCombo, CB_GETCURSEL, 0, 0));
  }
};

TEST_P(StoredUnitOutOfRange, NewPagesTakeTheFirstUnitAndTheSettingStays) {
  storeEarlierSession();  // the Oval, two racers
  storeNumber(u"SpeedUnits", GetParam());
  at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
  check(0.2, [] {
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(selectedUnit(i), MinPer100Yards) << i;
      EXPECT_EQ(racers[i].speedUnit, MinPer100Yards) << i;
      EXPECT_EQ(dlgText(racers[i].page, kSpeedUnitCombo), u"min/100 yrd") << i;
    }
  });
  at(1, [] { program_testing::startStop(0); });
  at(91, [] { program_testing::startStop(0); });  // 1:30.00 over 400 m
  check(91.1, [] { EXPECT_EQ(dlgText(racers[0].page, 2001), u"0.3429"); });
  at(92, [] { program_testing::chooseMenu(u'F', u'P'); });
  at(92.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
  finishAt(93);

  const std::string report = document("Oval.html");
  EXPECT_NE(report.find("<td>0.3429 min/100 yrd</td>"), std::string::npos) << "the best speed's unit";
  EXPECT_NE(report.find(", speeds in min/100 yrd</p>"), std::string::npos);
  int32_t stored = 0;
  ASSERT_TRUE(storedNumber(u"SpeedUnits", stored));
  EXPECT_EQ(stored, GetParam()) << "written back as it was";
}

TEST_P(StoredUnitOutOfRange, AUnitPickedOnAPageIsStored) {
  storeEarlierSession();
  storeNumber(u"SpeedUnits", GetParam());
  at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
  at(0.2, [] { program_testing::chooseSpeedUnit(1, MinPerMile); });
  check(0.3, [] {
    EXPECT_EQ(selectedUnit(0), MinPer100Yards);
    EXPECT_EQ(selectedUnit(1), MinPerMile);
  });
  finishAt(0.4);
  int32_t stored = 0;
  ASSERT_TRUE(storedNumber(u"SpeedUnits", stored));
  EXPECT_EQ(stored, MinPerMile);
}

INSTANTIATE_TEST_SUITE_P(Units, StoredUnitOutOfRange, ::testing::Values(6, 9, -1, -3),
                         [](const ::testing::TestParamInfo<int32_t>& p) {
                           return (p.param < 0 ? "Minus" : "") +
                                  std::to_string(p.param < 0 ? -p.param : p.param);
                         });

}  // namespace
}  // namespace sheet_testing
