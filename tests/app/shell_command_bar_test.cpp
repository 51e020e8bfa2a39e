// The command bar as the program builds it: the menu bar, a separator and the three group-command
// buttons with their images and tooltips.
#include <gtest/gtest.h>

#include "platform/controls/commandbar.h"
#include "tests/app/shell_fixture.h"

namespace shell_testing {
namespace {

struct BarEntryCase {
  int image, command;
  BYTE style;
  std::u16string toolTip;
};

using CommandBar = ShellTest;

TEST_F(CommandBar, SeparatorAndGroupButtonsWithTheirTooltips) {
  const std::vector<BarEntryCase> expected = {{0, 0, TBSTYLE_SEP, u""},
                                              {0, 400, TBSTYLE_BUTTON, u"Start All"},
                                              {1, 401, TBSTYLE_BUTTON, u"Stop All"},
                                              {2, 402, TBSTYLE_BUTTON, u"Reset All"}};
  bool checked = false;
  at(0.01, [&] {
    HWND bar = shell.commandBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetParent(bar), shell.mainWindow);
    EXPECT_EQ(GetDlgCtrlID(bar), 1);
    EXPECT_GT(CommandBar_Height(bar), 0);
    HMENU menu = CommandBar_GetMenu(bar, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    ASSERT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 4);
    const device::CommandBarState* state = device::commandBarState(bar);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->toolTips.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      TBBUTTON b{};
      ASSERT_TRUE(SendMessageW(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)));
      EXPECT_EQ(b.idCommand, expected[i].command) << i;
      EXPECT_EQ(b.fsStyle, expected[i].style) << i;
      EXPECT_TRUE(b.fsState & TBSTATE_ENABLED) << i;
      if (expected[i].style == TBSTYLE_BUTTON) {
        EXPECT_EQ(b.iBitmap, expected[i].image) << i;
      }
      EXPECT_EQ(state->toolTips[i], expected[i].toolTip) << i;
    }
    // One strip of three 16-pixel images from bitmap 101.
    ASSERT_EQ(state->strips.size(), 1u);
    EXPECT_EQ(state->strips[0].count, 3);
    EXPECT_EQ(state->strips[0].bitmap, LoadBitmapW(nullptr, MAKEINTRESOURCEW(101)));
    // Help, OK and close adornments.
    int adornments = 0;
    for (const device::BarEntry& e : state->entries)
      if (e.kind == device::BarEntryKind::Help || e.kind == device::BarEntryKind::Ok ||
          e.kind == device::BarEntryKind::Close)
        ++adornments;
    EXPECT_EQ(adornments, 3);
    checked = true;
    testing_device::pressKey(VK_RETURN);
  });
  at(0.02, [&] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  runProgram();
  EXPECT_TRUE(checked);
}

// IDOK of the OK adornment, hot-key commands reaching the main window, unknown commands and help
// leave the program running.
TEST_F(CommandBar, DefaultCommandsKeepTheProgramRunning) {
  bool stillRunning = false;
  at(0.01, [&] { testing_device::pressKey(VK_RETURN); });
  at(0.02, [&] {
    for (int id : {IDOK, 7001, 9003, 5555}) SendMessageW(shell.mainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    SendMessageW(shell.mainWindow, WM_HELP, 0, 0);
  });
  at(0.03, [&] {
    stillRunning = IsWindow(shell.mainWindow) && IsWindowVisible(shell.mainWindow);
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(runProgram(), 1);
  EXPECT_TRUE(stillRunning);
}

}  // namespace
}  // namespace shell_testing
