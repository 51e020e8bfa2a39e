// Add Racer: the next record gets its page, selected at once and Ready, with no refresh timer
// running; nothing happens once the screen's most racers are shown.
#include <gtest/gtest.h>

#include "tests/app/sheet_fixture.h"

namespace sheet_testing {
namespace {

HWND currentPage(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

TEST_F(SheetTest, AddRacerCreatesAndSelectsTheNextPage) {
  HWND sheet = buildSheet(3);
  racers[3].state = Stopped;
  racers[3].lapCount = 9;
  SetTimer(shell.mainWindow, racers[3].refreshTimerId, 10, nullptr);
  runFor(ms(100));
  ASSERT_GT(ticks(racers[3].refreshTimerId), 0);  // the timer runs before

  addRacer();
  EXPECT_EQ(appSettings.timerCount, 4);
  ASSERT_TRUE(IsWindow(racers[3].page));
  EXPECT_EQ(currentPage(sheet), racers[3].page);
  EXPECT_EQ(racers[3].state, Ready);
  EXPECT_EQ(racers[3].lapCount, 0);
  EXPECT_EQ(racerFromPage(racers[3].page), &racers[3]);
  screen().clear();
  pump();  // paints
  EXPECT_TRUE(screen().drewTextIn(u"Racer 4", tabOnScreen(sheet, 3)));

  clearTicks();
  runFor(ms(100));
  EXPECT_EQ(ticks(racers[3].refreshTimerId), 0);
  // The pages already there are left alone.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsWindow(racers[i].page));
}

struct FullCase {
  SIZE screen;
  int most;
};

class SheetFull : public SheetTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(SheetFull, AddRacerDoesNothingAtTheScreensMost) {
  HWND sheet = buildSheet(GetParam().most, GetParam().screen);
  ASSERT_EQ(shell.maxRacers, GetParam().most);
  HWND before = currentPage(sheet);
  addRacer();
  EXPECT_EQ(appSettings.timerCount, GetParam().most);
  EXPECT_EQ(currentPage(sheet), before);
  for (int i = GetParam().most; i < kMaxRacers; ++i) EXPECT_EQ(racers[i].page, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, SheetFull,
                         ::testing::Values(FullCase{kWideScreen, 8}, FullCase{kPortraitScreen, 4}));

TEST_F(SheetTest, AddRacerUpToTheMostOnePageAtATime) {
  buildSheet(1, kPortraitScreen);
  for (int count = 2; count <= 4; ++count) {
    addRacer();
    EXPECT_EQ(appSettings.timerCount, count);
    EXPECT_TRUE(IsWindow(racers[count - 1].page));
  }
  addRacer();
  EXPECT_EQ(appSettings.timerCount, 4);
}

}  // namespace
}  // namespace sheet_testing
