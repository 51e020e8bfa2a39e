// A racer page's boxes and commands: texts flow into the record as they are typed, the unit box is
// filled from the string table and remembers the latest choice, the running-time font is made
// for each page, and the lap length and unit of the current track are shown.
#include <gtest/gtest.h>

#include "platform/controls/propsheet.h"
#include "store/track_library.h"
#include "tests/app/sheet_fixture.h"

namespace sheet_testing {
namespace {

using testing_device::typeText;

TEST_F(SheetTest, TypedTextsReachTheRecordAtOnce) {
  HWND sheet = buildSheet(2);
  // The second page, as a user reaches it: its tab, then each box.
  RECT tab = tabOnScreen(sheet, 1);
  testing_device::clickAt(POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  pump();
  HWND page = racers[1].page;
  ASSERT_EQ(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), reinterpret_cast<LRESULT>(page));
  struct Box {
    int id;
    const WCHAR* field;
    std::u16string typed;
  };
  for (const Box& box :
       {Box{kDriverEdit, racers[1].driver, u"Ann"}, Box{kVehicleEdit, racers[1].vehicle, u"Kart 7"},
        Box{kCommentsEdit, racers[1].comments, u"wet"}}) {
    testing_device::click(GetDlgItem(page, box.id));
    typeText(box.typed);
    pump();
    EXPECT_EQ(std::u16string(box.field), box.typed) << box.id;
  }
  // Deleting a character reaches the record as well.
  testing_device::pressKey(VK_BACK, false, false, false, u'\b');
  pump();
  EXPECT_EQ(std::u16string(racers[1].comments), u"we");
  // The other page's record is untouched.
  EXPECT_EQ(racers[0].driver[0], 0);
}

TEST_F(SheetTest, APastedLongTextKeeps255Characters) {
  buildSheet(1);
  std::u16string pasted(300, u'a');
  for (int i = 0; i < 300; ++i) pasted[i] = static_cast<char16_t>(u'a' + i % 26);
  SendDlgItemMessageW(racers[0].page, kCommentsEdit, EM_REPLACESEL, TRUE,
                      reinterpret_cast<LPARAM>(pasted.c_str()));
  pump();
  EXPECT_EQ(std::u16string(racers[0].comments), pasted.substr(0, 255));
}

// Only the shown racers' pages are theirs: a page beyond them, though its record still names it,
// is a foreign window whose typing reaches no record.
TEST_F(SheetTest, PagesBeyondTheShownRacersAreForeign) {
  buildSheet(3);
  HWND third = racers[2].page;
  EXPECT_EQ(racerFromPage(shell.mainWindow), nullptr);
  EXPECT_EQ(racerFromPage(reinterpret_cast<HWND>(12345)), nullptr);
  appSettings.timerCount = 2;
  EXPECT_EQ(racerFromPage(third), nullptr);
  EXPECT_EQ(racerFromPage(racers[1].page), &racers[1]);
  std::char_traits<char16_t>::copy(racers[2].driver, u"kept", 5);
  SetDlgItemTextW(third, kDriverEdit, u"Bo");
  pump();
  EXPECT_EQ(std::u16string(racers[2].driver), u"kept");
  EXPECT_EQ(dlgText(third, kDriverEdit), u"Bo");
}

// The page's answer to a command, as its window gives it: START/STOP is handled; every other
// command leaves default processing on, with hot keys off or on.
TEST_F(SheetTest, PageCommandResults) {
  buildSheet(1);
  HWND page = racers[0].page;
  const struct {
    WPARAM command;
    LRESULT result;
  } cases[] = {{kStartStopButton, TRUE},
               {kLapResetButton, FALSE},
               {kDriverEdit, FALSE},
               {MAKEWPARAM(kSpeedUnitCombo, CBN_SELCHANGE), FALSE},
               {7001, FALSE},
               {IDOK, FALSE}};
  for (bool hotKeys : {false, true}) {
    shell.hotKeysOn = hotKeys;
    for (const auto& c : cases)
      EXPECT_EQ(SendMessageW(page, WM_COMMAND, c.command, 0), c.result) << c.command;
  }
  // Other messages, the sheet's notifications included, are not handled.
  NMHDR notice{};
  EXPECT_EQ(SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice)), 0);
}

struct UnitCase {
  int32_t storedUnit;
  LRESULT selection;
};

class UnitBox : public SheetTest, public ::testing::WithParamInterface<UnitCase> {};

// A stored value that is no unit selects the first, so that the page's speeds have one.
TEST_P(UnitBox, SelectsTheStoredUnitOrElseTheFirst) {
  appSettings.speedUnit = GetParam().storedUnit;
  buildSheet(1);
  HWND page = racers[0].page;
  EXPECT_EQ(SendDlgItemMessageW(page, kSpeedUnitCombo, CB_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(SendDlgItemMessageW(page, kSpeedUnitCombo, CB_GETCURSEL, 0, 0), GetParam().selection);
}

INSTANTIATE_TEST_SUITE_P(StoredUnits, UnitBox,
                         ::testing::Values(UnitCase{0, 0}, UnitCase{3, 3}, UnitCase{5, 5}, UnitCase{6, 0},
                                           UnitCase{7, 0}, UnitCase{-1, 0}));

TEST_F(SheetTest, UnitBoxHoldsTheSixUnitTextsInOrder) {
  buildSheet(1);
  const std::u16string expected[] = {u"min/100 yrd", u"min/100 m", u"mile/hour",
                                     u"kil/hour",    u"min/mile",  u"min/kil"};
  for (int i = 0; i < 6; ++i) {
    WCHAR text[256] = {};
    SendDlgItemMessageW(racers[0].page, kSpeedUnitCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::u16string(text), expected[i]) << i;
  }
}

TEST_F(SheetTest, ChangingTheUnitRemembersItForLaterPages) {
  appSettings.speedUnit = 1;
  buildSheet(2);
  RECT tab = tabOnScreen(shell.sheetWindow, 1);
  testing_device::clickAt(POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  pump();
  HWND combo = GetDlgItem(racers[1].page, kSpeedUnitCombo);
  // Only a selection change counts: neither a selection set without notice nor opening the list.
  SendMessageW(combo, CB_SETCURSEL, 3, 0);
  testing_device::click(combo);
  pump();
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(appSettings.speedUnit, 1);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  testing_device::pressKey(VK_DOWN);
  pump();
  ASSERT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(appSettings.speedUnit, 4);
  // The other page keeps its own selection; the next page starts with the latest choice.
  EXPECT_EQ(SendDlgItemMessageW(racers[0].page, kSpeedUnitCombo, CB_GETCURSEL, 0, 0), 1);
  addRacer();
  EXPECT_EQ(SendDlgItemMessageW(racers[2].page, kSpeedUnitCombo, CB_GETCURSEL, 0, 0), 4);
}

struct FontHeightCase {
  int points;
  int pixelsPerInch;
  int height;
};

class TimerFontHeight : public ::testing::TestWithParam<FontHeightCase> {};

TEST_P(TimerFontHeight, IsMinusPointsTimesPixelsPerInchOver72) {
  EXPECT_EQ(timerFontHeight(GetParam().points, GetParam().pixelsPerInch), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TimerFontHeight,
                         ::testing::Values(FontHeightCase{30, 96, -40}, FontHeightCase{20, 96, -26},
                                           FontHeightCase{8, 96, -10}, FontHeightCase{30, 120, -50},
                                           FontHeightCase{1, 96, -1}, FontHeightCase{0, 96, 0}));

HFONT fontOfControl(HWND page, int id) {
  return reinterpret_cast<HFONT>(SendDlgItemMessageW(page, id, WM_GETFONT, 0, 0));
}

HFONT tahoma(LONG height, LONG weight) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  std::char_traits<char16_t>::copy(font.lfFaceName, u"Tahoma", 7);
  return CreateFontIndirectW(&font);
}

struct TimerFontCase {
  SIZE screen;
  LONG height;
  LONG weight;
};

class TimerFont : public SheetTest, public ::testing::WithParamInterface<TimerFontCase> {};

TEST_P(TimerFont, RunningTimeGetsItsOwnTahomaFont) {
  buildSheet(2, GetParam().screen);
  for (int i = 0; i < 2; ++i) {
    HWND page = racers[i].page;
    HFONT font = fontOfControl(page, kRunningTimeControl);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font, fontOfControl(page, kStartStopButton));
    // What the device asked the display for, against a Tahoma font of the expected height.
    device::FontRequest made = screen().requestOf(font);
    device::FontRequest expected = screen().requestOf(tahoma(GetParam().height, GetParam().weight));
    EXPECT_EQ(made.face, u"Tahoma");
    EXPECT_EQ(made.weight, GetParam().weight);
    EXPECT_EQ(made.pixelHeight, expected.pixelHeight);
  }
  // One font object per page.
  EXPECT_NE(fontOfControl(racers[0].page, kRunningTimeControl),
            fontOfControl(racers[1].page, kRunningTimeControl));
}

INSTANTIATE_TEST_SUITE_P(Layouts, TimerFont,
                         ::testing::Values(TimerFontCase{kWideScreen, -40, 400},
                                           TimerFontCase{kPortraitScreen, -26, 700}));

struct LapLengthCase {
  int32_t unit;
  std::u16string word;
};

class LapLength : public SheetTest, public ::testing::WithParamInterface<LapLengthCase> {};

TEST_P(LapLength, EveryPageShowsTheTextAsTypedAndTheUnitWord) {
  std::char_traits<char16_t>::copy(appSettings.track.lapLengthText, u" 1,5 km?", 9);
  appSettings.track.distanceUnit = GetParam().unit;
  buildSheet(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dlgText(racers[i].page, kLapLengthControl), u" 1,5 km?");
    EXPECT_EQ(dlgText(racers[i].page, kDistanceUnitControl), GetParam().word);
  }
}

INSTANTIATE_TEST_SUITE_P(Units, LapLength,
                         ::testing::Values(LapLengthCase{0, u"meters"}, LapLengthCase{1, u"yards"},
                                           LapLengthCase{2, u"kilometers"}, LapLengthCase{3, u"miles"},
                                           LapLengthCase{7, u"Units"}, LapLengthCase{-1, u"Units"}));

TEST_F(SheetTest, AnUnknownUnitKeepsTheWordShownBefore) {
  appSettings.track.distanceUnit = 3;
  buildSheet(1);
  EXPECT_EQ(dlgText(racers[0].page, kDistanceUnitControl), u"miles");
  appSettings.track.distanceUnit = 7;
  showLapLength(racers[0].page);
  EXPECT_EQ(dlgText(racers[0].page, kDistanceUnitControl), u"miles");
}

// Every page creation reads the current track from the library again and shows it.
TEST_F(SheetTest, PagesReloadTheCurrentTrackAndShowItsLapLength) {
  TrackInfo stored{};
  std::char_traits<char16_t>::copy(stored.lapLengthText, u"400", 4);
  stored.lapLength = 400;
  stored.distanceUnit = 2;
  ASSERT_TRUE(saveTrack(u"Oval", stored));
  std::char_traits<char16_t>::copy(appSettings.track.name, u"Oval", 5);
  std::char_traits<char16_t>::copy(appSettings.track.lapLengthText, u"old", 4);
  buildSheet(3);
  EXPECT_EQ(std::u16string(appSettings.track.lapLengthText), u"400");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dlgText(racers[i].page, kLapLengthControl), u"400");
    EXPECT_EQ(dlgText(racers[i].page, kDistanceUnitControl), u"kilometers");
  }
}

}  // namespace
}  // namespace sheet_testing
