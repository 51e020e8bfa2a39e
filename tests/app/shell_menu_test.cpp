// The menu of the command bar: Add Racer grayed at the most racers, Hot Keys and Sound checked as
// they are switched, both off at every start; the About box; the click sound.
#include <gtest/gtest.h>

#include "tests/app/shell_fixture.h"

namespace shell_testing {
namespace {

using testing_device::pressKey;
using testing_device::windowText;

// MF_BYCOMMAND searches the popups too, so the caller need not say which one holds the item. An
// unknown command gives 0xFFFFFFFF, in which every flag looks set.
UINT stateOf(UINT command) {
  return GetMenuState(CommandBar_GetMenu(shell.commandBar, 0), command, MF_BYCOMMAND);
}

// Sends the message that comes just before a popup opens, without showing one. It is sent, not
// posted, so the item states are up to date on return. Positions count from 0: File is 0, Edit is
// 1.
void openPopup(int position) {
  HMENU bar = CommandBar_GetMenu(shell.commandBar, 0);
  SendMessageW(shell.mainWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(bar, position)),
               position);
}

using program_testing::chooseMenu;

using Menu = ShellTest;

TEST_F(Menu, HotKeysAndSoundAreOffAtStartAndFollowTheirCommands) {
  appSettings.soundOn = 1;  // as a previous run in this process may have left it
  // Return accepts the timer-count dialog that start-up waits in, so the later steps find the
  // sheet built.
  at(0.01, [&] { pressKey(VK_RETURN); });
  // Each menu's item states are set as it opens; the commands are chosen as a user chooses them.
  at(0.02, [&] {
    EXPECT_EQ(shell.hotKeysOn, 0);
    EXPECT_EQ(appSettings.soundOn, 0);
    HMENU bar = CommandBar_GetMenu(shell.commandBar, 0);
    ASSERT_NE(bar, nullptr);
    openPopup(1);  // Edit
    EXPECT_EQ(stateOf(112) & MF_CHECKED, 0u);
    EXPECT_EQ(stateOf(113) & MF_CHECKED, 0u);
    chooseMenu(u'E', u'H');
  });
  // The choice made at 0.02 is looked at in a step of its own, so the loop can handle it in
  // between.
  at(0.03, [&] {
    openPopup(1);
    EXPECT_EQ(shell.hotKeysOn, 1);
    EXPECT_EQ(stateOf(112) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(stateOf(113) & MF_CHECKED, 0u);
    chooseMenu(u'E', u'S');
  });
  at(0.04, [&] {
    openPopup(0);  // File: the popup's own items are set, the Edit items wait for their popup
    // Sound was chosen in the step before, yet item 113 still reads unchecked: opening popup 0
    // leaves Edit's items as they were.
    EXPECT_EQ(stateOf(113) & MF_CHECKED, 0u);
    openPopup(1);
    EXPECT_EQ(appSettings.soundOn, 1);
    EXPECT_EQ(stateOf(113) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    // Both are on by now, so choosing them a second time has to switch them off.
    chooseMenu(u'E', u'H');
    chooseMenu(u'E', u'S');
  });
  at(0.05, [&] {
    openPopup(1);
    EXPECT_EQ(shell.hotKeysOn, 0);
    EXPECT_EQ(appSettings.soundOn, 0);
    EXPECT_EQ(stateOf(112) & MF_CHECKED, 0u);
    EXPECT_EQ(stateOf(113) & MF_CHECKED, 0u);
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  runProgram();
}

TEST_F(Menu, AddRacerIsGrayedWithTheMostRacers) {
  // Eight is the most racers for a client area at least 300 pixels wide, so the run starts with
  // the limit reached.
  storeNumber(u"TotalTimers", 8);
  at(0.01, [&] { pressKey(VK_RETURN); });
  at(0.02, [&] {
    openPopup(0);
    EXPECT_EQ(stateOf(108) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  runProgram();
}

// One count against one limit. The item grays as soon as the count reaches the limit: 7 of 8
// leaves it enabled, while 8 of 8 and 9 of 8 gray it.
struct GrayCase {
  int timerCount, maxRacers;
  bool grayed;
};

class AddRacerState : public ShellTest, public ::testing::WithParamInterface<GrayCase> {};

TEST_P(AddRacerState, FollowsTheCount) {
  // A menu loaded straight from the resource is enough here, with the two globals set by hand and
  // no program run. No window owns it, so the test destroys it.
  HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(101));
  ASSERT_NE(menu, nullptr);
  appSettings.timerCount = GetParam().timerCount;
  shell.maxRacers = GetParam().maxRacers;
  updateMenuStates(menu);
  EXPECT_EQ((GetMenuState(menu, 108, MF_BYCOMMAND) & MF_GRAYED) != 0, GetParam().grayed);
  DestroyMenu(menu);
}

INSTANTIATE_TEST_SUITE_P(Counts, AddRacerState,
                         ::testing::Values(GrayCase{1, 8, false}, GrayCase{7, 8, false}, GrayCase{8, 8, true},
                                           GrayCase{3, 4, false}, GrayCase{4, 4, true},
                                           GrayCase{9, 8, true}));

TEST_F(Menu, AddRacerIsEnabledAgainBelowTheMost) {
  HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(101));
  shell.maxRacers = 4;
  appSettings.timerCount = 4;
  updateMenuStates(menu);
  // The same menu is updated twice, so the second call has to take the gray off, not just leave a
  // fresh item alone.
  appSettings.timerCount = 2;
  updateMenuStates(menu);
  EXPECT_EQ(GetMenuState(menu, 108, MF_BYCOMMAND) & MF_GRAYED, 0u);
  DestroyMenu(menu);
}

TEST_F(Menu, AboutShowsTheVersionOverTheSheet) {
  std::u16string caption, text;
  // Not null on purpose: if the step never reads the owner, the comparison at the end can't pass
  // against a null sheetWindow.
  HWND owner = reinterpret_cast<HWND>(1);
  at(0.01, [&] { pressKey(VK_RETURN); });
  at(0.02, [&] { program_testing::chooseMenu(u'H', u'A'); });
  at(0.03, [&] {
    HWND box = GetActiveWindow();
    ASSERT_NE(box, nullptr);
    caption = windowText(box);
    owner = GetWindow(box, GW_OWNER);
    // Return closes the box before the next step asks the main window to close.
    pressKey(VK_RETURN);
  });
  at(0.04, [&] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  runProgram();
  EXPECT_EQ(caption, u"About kalvora");
  EXPECT_EQ(owner, shell.sheetWindow);
}

TEST_F(Menu, TheClickSoundPlaysOnlyWithSoundOn) {
  // Off comes first, so the single entry found later can only stem from the second call.
  appSettings.soundOn = 0;
  playClickSound();
  EXPECT_TRUE(screen().played.empty());
  appSettings.soundOn = 1;
  playClickSound();
  ASSERT_EQ(screen().played.size(), 1u);
  EXPECT_EQ(screen().played[0], folder() + "/windows/voicbeep.wav");
}

TEST_F(Menu, SheetTitle) {
  std::u16string title;
  at(0.01, [&] { pressKey(VK_RETURN); });
  at(0.02, [&] {
    setSheetTitle(u"Oval");
    title = windowText(shell.sheetWindow);
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  runProgram();
  EXPECT_EQ(title, u"Oval");
}

TEST_F(Menu, TheStoredTrackNameBecomesTheSheetTitle) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string name = u"Riverside";
  RegSetValueExW(key, u"TrackName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                 static_cast<DWORD>((name.size() + 1) * 2));
  RegCloseKey(key);
  std::u16string title;
  at(0.01, [&] { pressKey(VK_RETURN); });
  at(0.02, [&] {
    title = windowText(shell.sheetWindow);
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  runProgram();
  // The handle is still set after the run, so a null here means the sheet was never built.
  ASSERT_NE(shell.sheetWindow, nullptr);
  EXPECT_EQ(title, name);
}

// No TrackName is stored, so the title has to be the sheet's own caption.
TEST_F(Menu, WithoutATrackNameTheSheetKeepsItsCaption) {
  std::u16string title;
  at(0.01, [&] { pressKey(VK_RETURN); });
  at(0.02, [&] {
    title = windowText(shell.sheetWindow);
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  runProgram();
  ASSERT_NE(shell.sheetWindow, nullptr);
  EXPECT_EQ(title, u"Kalvora");
}

}  // namespace
}  // namespace shell_testing
