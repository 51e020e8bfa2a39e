// The layout chosen from the main window's client area: the page template, the most racers, the
// running-time font, and whether the screen is wide.
#include <gtest/gtest.h>

#include "tests/app/shell_fixture.h"

namespace shell_testing {
namespace {

struct LayoutCase {
  int width, height;
  WORD templateId;
  int maxRacers, fontPoints, fontWeight, wideScreen;
};

class LayoutTable : public ShellTest, public ::testing::WithParamInterface<LayoutCase> {};
using Layout = ShellTest;

TEST_P(LayoutTable, FollowsTheClientArea) {
  const LayoutCase& c = GetParam();
  chooseLayout(c.width, c.height);
  EXPECT_EQ(shell.pageTemplateId, c.templateId);
  EXPECT_EQ(shell.maxRacers, c.maxRacers);
  EXPECT_EQ(shell.timerFontPoints, c.fontPoints);
  EXPECT_EQ(shell.timerFontWeight, c.fontWeight);
  EXPECT_EQ(shell.wideScreen, c.wideScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, LayoutTable,
    ::testing::Values(LayoutCase{299, 480, 220, 4, 20, 700, 0}, LayoutCase{300, 480, 120, 8, 30, 400, 0},
                      LayoutCase{240, 320, 220, 4, 20, 700, 0}, LayoutCase{620, 451, 120, 8, 30, 400, 0},
                      LayoutCase{621, 450, 120, 8, 30, 400, 0}, LayoutCase{621, 451, 120, 8, 30, 400, 1},
                      LayoutCase{640, 240, 120, 8, 30, 400, 0}, LayoutCase{640, 480, 120, 8, 30, 400, 1}));

TEST_F(Layout, NegativeSizesAreNarrowAndNotWide) {
  chooseLayout(-700, -500);
  EXPECT_EQ(shell.pageTemplateId, 220);
  EXPECT_EQ(shell.wideScreen, 0);
}

// A whole start on a 240 x 320 screen: the main window fills it, so the portrait layout is chosen,
// and the timer-count dialog offers at most four racers.
TEST_F(Layout, StartOnAPortraitScreen) {
  useScreen(SIZE{240, 320});
  bool checked = false;
  at(0.01, [&] {
    RECT client{};
    GetClientRect(shell.mainWindow, &client);
    EXPECT_EQ(client.right - client.left, 240);
    EXPECT_EQ(shell.pageTemplateId, 220);
    EXPECT_EQ(shell.maxRacers, 4);
    EXPECT_EQ(shell.timerFontPoints, 20);
    EXPECT_EQ(shell.timerFontWeight, 700);
    EXPECT_EQ(shell.wideScreen, 0);
    HWND dialog = timerCountDialog();
    ASSERT_NE(dialog, nullptr);
    LRESULT range = SendDlgItemMessageW(dialog, 7000, UDM_GETRANGE, 0, 0);
    EXPECT_EQ(LOWORD(range), 4);  // upper bound
    EXPECT_EQ(HIWORD(range), 1);  // lower bound
    SetDlgItemTextW(dialog, 1211, u"6");
    testing_device::pressKey(VK_RETURN);
    checked = true;
  });
  at(0.02, [&] {
    EXPECT_EQ(appSettings.timerCount, 4);
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(runProgram(), 1);
  EXPECT_TRUE(checked);
  int32_t stored = 0;
  ASSERT_TRUE(storedNumber(u"TotalTimers", stored));
  EXPECT_EQ(stored, 4);
}

}  // namespace
}  // namespace shell_testing
