// Hot-key routing: off, keys pass unchanged; on, every key of table 100 becomes a command to the
// first racer's page, whichever racer it addresses.
#include <gtest/gtest.h>

#include <vector>

#include "tests/app/shell_fixture.h"

namespace shell_testing {
namespace {

std::vector<int>& received() {
  static std::vector<int> commands;
  return commands;
}

LRESULT recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) received().push_back(LOWORD(wParam));
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class HotKeys : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    received().clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = u"shell test page";
    RegisterClassW(&wc);
    page = CreateWindowExW(0, u"shell test page", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                           nullptr);
    shell.mainWindow = CreateWindowExW(0, u"shell test page", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                       nullptr, nullptr);
    table = LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(100));
    ASSERT_NE(table, nullptr);
    appSettings.timerCount = 2;
    racers[0].page = page;
    racers[1].page = page;
  }
  static MSG keyDown(UINT vk) {
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    msg.typedChar = static_cast<WCHAR>(vk);
    return msg;
  }

  HWND page = nullptr;
  HACCEL table = nullptr;
};

TEST_F(HotKeys, OffLeavesEveryKeyAlone) {
  shell.hotKeysOn = 0;
  for (UINT vk : {UINT('1'), UINT('Q'), UINT('Z')}) {
    MSG msg = keyDown(vk);
    EXPECT_EQ(translateHotKey(table, &msg), 0);
  }
  EXPECT_TRUE(received().empty());
}

struct KeyCase {
  UINT vk;
  int command;
};

class HotKeyTable : public HotKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HotKeyTable, OnSendsTheCommandToTheFirstPage) {
  shell.hotKeysOn = 1;
  MSG msg = keyDown(GetParam().vk);
  EXPECT_EQ(translateHotKey(table, &msg), 1);
  EXPECT_EQ(received(), std::vector<int>{GetParam().command});
}

INSTANTIATE_TEST_SUITE_P(Keys, HotKeyTable,
                         ::testing::Values(KeyCase{'1', 7001}, KeyCase{'2', 7002}, KeyCase{'5', 7005},
                                           KeyCase{'8', 7008}, KeyCase{'Q', 8001}, KeyCase{'W', 8002},
                                           KeyCase{'E', 8003}, KeyCase{'R', 8004}, KeyCase{'T', 8005},
                                           KeyCase{'Y', 8006}, KeyCase{'U', 8007}, KeyCase{'I', 8008},
                                           KeyCase{'Z', 9001}, KeyCase{'X', 9002}, KeyCase{'C', 9003}));

TEST_F(HotKeys, OtherKeysAndMessagesAreNotTranslated) {
  shell.hotKeysOn = 1;
  for (UINT vk : {UINT('9'), UINT('A'), UINT('O'), UINT(VK_RETURN), UINT(VK_SPACE)}) {
    MSG msg = keyDown(vk);
    EXPECT_EQ(translateHotKey(table, &msg), 0) << vk;
  }
  MSG up = keyDown('1');
  up.message = WM_KEYUP;
  EXPECT_EQ(translateHotKey(table, &up), 0);
  EXPECT_TRUE(received().empty());
}

// Routing stops at the first shown racer without a page: the main window is not tried either.
TEST_F(HotKeys, ARacerWithoutPageStopsTheRouting) {
  shell.hotKeysOn = 1;
  racers[0].page = nullptr;
  MSG msg = keyDown('1');
  EXPECT_EQ(translateHotKey(table, &msg), 0);
  EXPECT_TRUE(received().empty());
}

// Without shown racers the main window gets the command.
TEST_F(HotKeys, WithNoRacersTheMainWindowGetsIt) {
  shell.hotKeysOn = 1;
  appSettings.timerCount = 0;
  MSG msg = keyDown('C');
  EXPECT_EQ(translateHotKey(table, &msg), 1);
  EXPECT_EQ(received(), std::vector<int>{9003});
}

// The whole loop: with Hot Keys on, key 1 in the Driver box of the first page does not type, also
// after a menu was opened and closed.
TEST_F(HotKeys, OnInTheRunningProgramAKeyDoesNotType) {
  std::u16string typedOff, typedOn;
  at(10, [&] { testing_device::pressKey(VK_RETURN); });
  at(20, [&] {
    HWND driver = GetDlgItem(racers[0].page, 101);
    ASSERT_NE(driver, nullptr);
    SetFocus(driver);
    testing_device::typeText(u"1");
  });
  at(30, [&] {
    typedOff = testing_device::windowText(GetDlgItem(racers[0].page, 101));
    SendMessageW(shell.mainWindow, WM_COMMAND, MAKEWPARAM(112, 0), 0);
    SetFocus(GetDlgItem(racers[0].page, 101));
    // A menu opened and closed again gives the keyboard back to the hot keys.
    testing_device::pressKey('F', false, false, true);
    testing_device::pressKey(VK_ESCAPE);
    testing_device::pressKey(VK_ESCAPE);
    testing_device::typeText(u"1");
  });
  at(40, [&] {
    typedOn = testing_device::windowText(GetDlgItem(racers[0].page, 101));
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  // The fixture's windows are not the program's.
  DestroyWindow(page);
  DestroyWindow(shell.mainWindow);
  resetApplication();
  runProgram();
  EXPECT_EQ(typedOff, u"1");
  EXPECT_EQ(typedOn, u"1");
}

// An open menu owns the keyboard: its letters choose its items even where they are hot keys too
// (C is Reset All, and "&Close" in the File menu).
TEST_F(HotKeys, AnOpenMenuTakesItsLettersBeforeTheHotKeys) {
  bool endedByMenu = false;
  at(10, [&] { testing_device::pressKey(VK_RETURN); });
  at(20, [&] { SendMessageW(shell.mainWindow, WM_COMMAND, MAKEWPARAM(112, 0), 0); });
  at(30, [&] { testing_device::pressKey('F', false, false, true); });
  at(40, [&] { testing_device::pressKey('C', false, false, false, u'c'); });
  at(2000, [&] {
    // Still running: the letter went to the hot keys.
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  DestroyWindow(page);
  DestroyWindow(shell.mainWindow);
  resetApplication();
  runProgram();
  endedByMenu = display().pendingScriptSteps() == 1;
  EXPECT_TRUE(endedByMenu);
}

}  // namespace
}  // namespace shell_testing
