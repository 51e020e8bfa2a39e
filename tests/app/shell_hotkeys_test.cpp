// Hot-key routing in the running program: off, keys pass unchanged; on, every key of table 100
// becomes a command to the first racer's page, whichever racer it addresses.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/core/window.h"
#include "res/resource.h"
#include "tests/app/shell_fixture.h"

namespace shell_testing {
namespace {

struct Heard {
  HWND window;
  int command;
  bool operator==(const Heard&) const = default;
};

// What windows of the running program were told, hot-key commands only; their own procedures
// still handle every message.
std::vector<Heard>& heard() {
  static std::vector<Heard> all;
  return all;
}
std::map<HWND, WNDPROC>& ownProcedures() {
  static std::map<HWND, WNDPROC> all;
  return all;
}

LRESULT listeningProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  int command = LOWORD(wParam);
  if (msg == WM_COMMAND && command > kHotKeyStartStop && command <= kHotKeyResetAll)
    heard().push_back({hwnd, command});
  return ownProcedures()[hwnd](hwnd, msg, wParam, lParam);
}

void listenTo(HWND hwnd) {
  device::Window* w = device::windowFromHandle(hwnd);
  ASSERT_NE(w, nullptr);
  ownProcedures()[hwnd] = w->proc;
  w->proc = listeningProc;
}

// The program with two racers; once the sheet is up, the pages and the main window are listened
// to, Hot Keys is switched as asked, the step presses its keys and what follows sees them handled.
class HotKeys : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    heard().clear();
    ownProcedures().clear();
    storeNumber(u"TotalTimers", 2);
  }
  void runWithHotKeys(
      bool on, std::function<void()> step, std::function<void()> afterwards = [] {}) {
    at(0.01, [] { testing_device::pressKey(VK_RETURN); });
    at(0.02, [on] {
      ASSERT_TRUE(IsWindow(racers[1].page));
      for (HWND w : {racers[0].page, racers[1].page, shell.mainWindow}) listenTo(w);
      if (on) program_testing::chooseMenu(u'E', u'H');
    });
    at(0.025, [on] { ASSERT_EQ(shell.hotKeysOn, on ? 1 : 0); });
    at(0.03, step);
    at(0.035, afterwards);
    at(0.04, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
    EXPECT_EQ(runProgram(), 1);
  }
  static void press(UINT vk) { testing_device::pressKey(vk, false, false, false, static_cast<char16_t>(vk)); }
};

TEST_F(HotKeys, OffLeavesEveryKeyAlone) {
  runWithHotKeys(false, [] {
    for (UINT vk : {UINT('1'), UINT('Q'), UINT('Z')}) press(vk);
  });
  EXPECT_TRUE(heard().empty());
}

struct KeyCase {
  UINT vk;
  int command;
};

class HotKeyTable : public HotKeys, public ::testing::WithParamInterface<KeyCase> {};

// Once per press, the key-up not translated, and always to the first page.
TEST_P(HotKeyTable, OnSendsTheCommandToTheFirstPage) {
  HWND firstPage = nullptr;
  runWithHotKeys(true, [&] {
    firstPage = racers[0].page;
    press(GetParam().vk);
  });
  EXPECT_EQ(heard(), (std::vector<Heard>{{firstPage, GetParam().command}}));
}

INSTANTIATE_TEST_SUITE_P(Keys, HotKeyTable,
                         ::testing::Values(KeyCase{'1', 7001}, KeyCase{'2', 7002}, KeyCase{'5', 7005},
                                           KeyCase{'8', 7008}, KeyCase{'Q', 8001}, KeyCase{'W', 8002},
                                           KeyCase{'E', 8003}, KeyCase{'R', 8004}, KeyCase{'T', 8005},
                                           KeyCase{'Y', 8006}, KeyCase{'U', 8007}, KeyCase{'I', 8008},
                                           KeyCase{'Z', 9001}, KeyCase{'X', 9002}, KeyCase{'C', 9003}));

TEST_F(HotKeys, OtherKeysAreNotTranslated) {
  runWithHotKeys(true, [] {
    for (UINT vk : {UINT('9'), UINT('A'), UINT('O'), UINT(VK_RETURN), UINT(VK_SPACE)}) press(vk);
  });
  EXPECT_TRUE(heard().empty());
}

// Routing stops at the first shown racer without a page: the main window is not tried either.
TEST_F(HotKeys, ARacerWithoutPageStopsTheRouting) {
  HWND first = nullptr;
  runWithHotKeys(
      true,
      [&] {
        first = racers[0].page;
        racers[0].page = nullptr;
        press('1');
      },
      [&] { racers[0].page = first; });
  EXPECT_TRUE(heard().empty());
}

// Without shown racers the main window gets the command.
TEST_F(HotKeys, WithNoRacersTheMainWindowGetsIt) {
  runWithHotKeys(
      true,
      [] {
        appSettings.timerCount = 0;
        press('C');
      },
      [] { appSettings.timerCount = 2; });
  EXPECT_EQ(heard(), (std::vector<Heard>{{shell.mainWindow, 9003}}));
}

// The whole loop: with Hot Keys on, key 1 in the Driver box of the first page does not type, also
// after a menu was opened and closed.
TEST_F(HotKeys, OnInTheRunningProgramAKeyDoesNotType) {
  std::u16string typedOff, typedOn;
  at(0.01, [&] { testing_device::pressKey(VK_RETURN); });
  at(0.02, [&] {
    HWND driver = GetDlgItem(racers[0].page, 101);
    ASSERT_NE(driver, nullptr);
    SetFocus(driver);
    testing_device::typeText(u"1");
  });
  at(0.03, [&] {
    typedOff = testing_device::windowText(GetDlgItem(racers[0].page, 101));
    program_testing::chooseMenu(u'E', u'H');
  });
  at(0.035, [&] {
    SetFocus(GetDlgItem(racers[0].page, 101));
    // A menu opened and closed again gives the keyboard back to the hot keys.
    testing_device::pressKey('F', false, false, true);
    testing_device::pressKey(VK_ESCAPE);
    testing_device::typeText(u"1");
  });
  at(0.04, [&] {
    typedOn = testing_device::windowText(GetDlgItem(racers[0].page, 101));
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  runProgram();
  EXPECT_EQ(typedOff, u"1");
  EXPECT_EQ(typedOn, u"1");
}

// An open menu owns the keyboard: its letters choose its items even where they are hot keys too
// (C is Reset All, and "&Close" in the File menu).
// One Escape ends the menu: the very next keys are hot keys again, a title's letter among them
// (E is racer 3's LAP and the Edit menu's letter).
TEST_F(HotKeys, AfterEscapeFromAMenuTheNextKeysAreHotKeys) {
  HWND firstPage = nullptr;
  runWithHotKeys(true, [&] {
    firstPage = racers[0].page;
    testing_device::pressKey('E', false, false, true);
    testing_device::pressKey(VK_ESCAPE);
    press('3');
    press('E');
  });
  EXPECT_EQ(heard(), (std::vector<Heard>{{firstPage, 7003}, {firstPage, 8003}}));
}

TEST_F(HotKeys, AnOpenMenuTakesItsLettersBeforeTheHotKeys) {
  bool endedByMenu = false;
  at(0.01, [&] { testing_device::pressKey(VK_RETURN); });
  at(0.02, [&] { program_testing::chooseMenu(u'E', u'H'); });
  at(0.03, [&] { testing_device::pressKey('F', false, false, true); });
  at(0.04, [&] { testing_device::pressKey('C', false, false, false, u'c'); });
  at(2.0, [&] {
    // Still running: the letter went to the hot keys.
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  runProgram();
  endedByMenu = screen().pendingScriptSteps() == 1;
  EXPECT_TRUE(endedByMenu);
}

}  // namespace
}  // namespace shell_testing
