// Building the racer sheet: one page per shown racer, every page created and bound during the
// creation, each record reset to Ready, the keyboard focus on the first page's START button.
#include <gtest/gtest.h>

#include "tests/app/sheet_fixture.h"

namespace sheet_testing {
namespace {

struct CreationCase {
  SIZE screen;
  int timerCount;
  WORD expectedTemplate;
};

class SheetCreation : public SheetTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(SheetCreation, CreatesEveryPageBoundToItsRecordAndReady) {
  const CreationCase& c = GetParam();
  for (RacerRecord& racer : racers) {
    racer.state = Stopped;  // pages must reset their records; the others stay as they are
    racer.lapCount = 5;
  }
  HWND sheet = buildSheet(c.timerCount, c.screen);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(shell.pageTemplateId, c.expectedTemplate);
  // Nothing has been pumped: every page exists on return from the creation.
  for (int i = 0; i < kMaxRacers; ++i) {
    SCOPED_TRACE(i);
    if (i < c.timerCount) {
      ASSERT_TRUE(IsWindow(racers[i].page));
      EXPECT_EQ(racerFromPage(racers[i].page), &racers[i]);
      EXPECT_EQ(racers[i].state, Ready);
      EXPECT_EQ(racers[i].lapCount, 0);
      EXPECT_EQ(dlgText(racers[i].page, kRunningTimeControl), u"0:00:00.00");
    } else {
      EXPECT_EQ(racers[i].page, nullptr);
      EXPECT_EQ(racers[i].state, Stopped);
    }
  }
  EXPECT_EQ(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), reinterpret_cast<LRESULT>(racers[0].page));
}

INSTANTIATE_TEST_SUITE_P(Screens, SheetCreation,
                         ::testing::Values(CreationCase{kWideScreen, 1, 120},
                                           CreationCase{kWideScreen, 3, 120},
                                           CreationCase{kWideScreen, 8, 120},
                                           CreationCase{kLandscapeStrip, 2, 120},
                                           CreationCase{kPortraitScreen, 4, 220}));

// The tabs read "Racer 1" to "Racer n", each on its own tab.
TEST_F(SheetTest, TabsShowThePageCaptions) {
  HWND sheet = buildSheet(3);
  screen().clear();
  pump();  // paints
  const std::u16string captions[] = {u"Racer 1", u"Racer 2", u"Racer 3"};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(screen().drewTextIn(captions[i], tabOnScreen(sheet, i))) << i;
  EXPECT_EQ(screen().findText(u"Racer 4"), nullptr);
}

// The sheet makes itself known while it is created, so the program's loop hands it the keys
// even before the caller stores what the creation returned.
TEST_F(SheetTest, TheSheetTakesTheKeysBeforeItsCreationReturns) {
  makeMainWindow();
  appSettings.timerCount = 2;
  HWND sheet = createRacerSheet(shell.mainWindow);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(shell.sheetWindow, sheet);
  pump();
  testing_device::pressKey(VK_TAB);
  pump();
  EXPECT_EQ(GetFocus(), GetDlgItem(racers[0].page, kLapResetButton));
}

TEST_F(SheetTest, PagesShowTheirRecordsTexts) {
  std::u16string long255(255, u'x');
  std::char_traits<char16_t>::copy(racers[0].driver, u"Ann Lee", 8);
  std::char_traits<char16_t>::copy(racers[1].vehicle, u"Kart 7", 7);
  std::char_traits<char16_t>::copy(racers[1].comments, long255.c_str(), 256);
  buildSheet(2);
  EXPECT_EQ(dlgText(racers[0].page, kDriverEdit), u"Ann Lee");
  EXPECT_EQ(dlgText(racers[0].page, kVehicleEdit), u"");
  EXPECT_EQ(dlgText(racers[1].page, kVehicleEdit), u"Kart 7");
  EXPECT_EQ(dlgText(racers[1].page, kCommentsEdit), long255);
  // Showing them changed nothing in the records.
  EXPECT_EQ(std::u16string(racers[0].driver), u"Ann Lee");
  EXPECT_EQ(std::u16string(racers[1].comments), long255);
}

TEST_F(SheetTest, ListBoxesGetTwentyPixelRows) {
  buildSheet(1);
  EXPECT_EQ(SendDlgItemMessageW(racers[0].page, kLastLapList, LB_GETITEMHEIGHT, 0, 0), 20);
  EXPECT_EQ(SendDlgItemMessageW(racers[0].page, kPrevLapList, LB_GETITEMHEIGHT, 0, 0), 20);
}

// A user can start timing with Space at once, and Tab walks the page's boxes in order.
TEST_F(SheetTest, FocusStartsOnStartAndTabWalksThePage) {
  buildSheet(2);
  pump();
  HWND page = racers[0].page;
  EXPECT_EQ(GetFocus(), GetDlgItem(page, kStartStopButton));
  for (int id : {kLapResetButton, kDriverEdit, kVehicleEdit, kCommentsEdit, kSpeedUnitCombo}) {
    testing_device::pressKey(VK_TAB);
    pump();
    EXPECT_EQ(GetFocus(), GetDlgItem(page, id)) << id;
  }
}

TEST_F(SheetTest, PortraitTabOrderSkipsTheUnitBox) {
  buildSheet(1, kPortraitScreen);
  pump();
  HWND page = racers[0].page;
  EXPECT_EQ(GetFocus(), GetDlgItem(page, kStartStopButton));
  for (int id : {kLapResetButton, kDriverEdit, kVehicleEdit, kCommentsEdit}) {
    testing_device::pressKey(VK_TAB);
    pump();
    EXPECT_EQ(GetFocus(), GetDlgItem(page, id)) << id;
  }
  testing_device::pressKey(VK_TAB);
  pump();
  EXPECT_NE(GetFocus(), GetDlgItem(page, kSpeedUnitCombo));
}

// A number of racers beyond the eight records (bad stored settings) builds the eight pages only.
TEST_F(SheetTest, MoreRacersThanRecordsBuildsEightPages) {
  HWND sheet = buildSheet(12);
  ASSERT_NE(sheet, nullptr);
  for (RacerRecord& racer : racers) EXPECT_TRUE(IsWindow(racer.page));
}

}  // namespace
}  // namespace sheet_testing
