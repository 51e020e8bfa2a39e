// The menu bar and its pop-up menus: opening by click, Alt+letter and F10, the owner's chance to
// set item states first, choosing by click, Enter and mnemonic, and the ways out.
#include "platform/core/input.h"
#include "platform/core/menu.h"
#include "platform/core/paint.h"
#include "tests/platform/controls_commandbar_fixture.h"
#include "tests/platform/controls_test_support.h"

using namespace commandbar_test;
using device::InputKind;
using testing_device::clickAt;
using testing_device::pressKey;

namespace {

using MenuTest = CommandBarTest;

// Items of the File popup, by position.
enum FileItem { kAddRacer, kFileSep1, kSaveData, kViewLaps, kFileSep2, kCloseItem };

TEST_F(MenuTest, TitlesShowThePopupNamesWithoutTheirMarkers) {
  HMENU menu = CommandBar_GetMenu(bar, 0);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  const char16_t* names[] = {u"File", u"Edit", u"Help"};
  for (int i = 0; i < 3; ++i) {
    auto* m = device::menuFromHandle(menu);
    EXPECT_EQ(device::withoutMnemonic(m->items[i].text), names[i]);
    RECT r = entryRect(i);
    EXPECT_EQ(r.right - r.left, device::textWidth(device::fontOf(bar), names[i]) + 12) << i;
  }
}

TEST_F(MenuTest, ClickOnATitleTellsTheOwnerBeforeThePopupOpens) {
  clickAt(entryCenter(kFileTitle));
  pump();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_INITMENUPOPUP));
  EXPECT_EQ(reinterpret_cast<HMENU>(heard[0].wParam), GetSubMenu(CommandBar_GetMenu(bar, 0), 0));
  EXPECT_EQ(heard[0].lParam, 0);
  EXPECT_FALSE(heard[0].popupOpen);
  ASSERT_NE(popup(), nullptr);
  EXPECT_TRUE(IsWindowVisible(popup()));
  RECT p{}, title = entryRect(kFileTitle);
  GetWindowRect(popup(), &p);
  EXPECT_EQ(p.left, title.left);
  EXPECT_EQ(p.top, 26);
  // A second click on the same title closes it.
  clickAt(entryCenter(kFileTitle));
  pump();
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(MenuTest, ClickOnAnItemClosesTheMenuThenSendsItsCommand) {
  struct Case {
    Entry title;
    int item;
    UINT command;
  } cases[] = {{kFileTitle, kSaveData, 109},
               {kFileTitle, kCloseItem, 111},
               {kEditTitle, 1, 112},
               {kHelpTitle, 0, 301}};
  for (const Case& c : cases) {
    heard.clear();
    clickAt(entryCenter(c.title));
    pump();
    ASSERT_NE(popup(), nullptr);
    clickAt(itemCenter(c.item));
    pump();
    EXPECT_EQ(popup(), nullptr);
    ASSERT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{c.command});
    EXPECT_FALSE(heard.back().popupOpen) << "the menu closes before the command";
  }
}

TEST_F(MenuTest, GrayedItemsAndSeparatorsCannotBeChosen) {
  grayAddRacer = true;
  clickAt(entryCenter(kFileTitle));
  pump();
  EXPECT_EQ(GetMenuState(CommandBar_GetMenu(bar, 0), 108, MF_BYCOMMAND) & MF_GRAYED,
            static_cast<UINT>(MF_GRAYED));
  clickAt(itemCenter(kAddRacer));
  clickAt(itemCenter(kFileSep1));
  pump();
  EXPECT_TRUE(messagesHeard(WM_COMMAND).empty());
  EXPECT_NE(popup(), nullptr) << "the menu stays open";
  // The keyboard skips them too: Down from nothing lands on Save Data, Up wraps past Add Racer.
  pressKey(VK_DOWN);
  pressKey(VK_RETURN);
  pump();
  EXPECT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{109});
  heard.clear();
  pressKey('F', false, false, true);
  pressKey(VK_UP);
  pressKey(VK_UP);
  pressKey(VK_UP);
  pressKey(VK_UP);
  pressKey(VK_RETURN);
  pump();
  // Alt+F selects Save Data; four steps up: Close, View Laps, Save Data, Close.
  EXPECT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{111});
}

TEST_F(MenuTest, TheOwnersStatesFollowEachOpening) {
  HMENU menu = CommandBar_GetMenu(bar, 0);
  for (bool checked : {true, false, true}) {
    checkHotKeys = checked;
    grayAddRacer = !checked;
    clickAt(entryCenter(kEditTitle));
    pump();
    EXPECT_EQ((GetMenuState(menu, 112, MF_BYCOMMAND) & MF_CHECKED) != 0, checked);
    EXPECT_EQ((GetMenuState(menu, 108, MF_BYCOMMAND) & MF_GRAYED) != 0, !checked);
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
    pump();
    EXPECT_EQ(popup(), nullptr);
  }
}

TEST_F(MenuTest, AltAndTheMnemonicOpensThatPopupWithItsFirstItemSelected) {
  struct Case {
    UINT letter;
    LPARAM position;
    UINT firstCommand;
  } cases[] = {{'F', 0, 108}, {'E', 1, 110}, {'H', 2, 301}};
  for (const Case& c : cases) {
    heard.clear();
    pressKey(c.letter, false, false, true);
    pump();
    ASSERT_EQ(messagesHeard(WM_INITMENUPOPUP), std::vector<UINT>{static_cast<UINT>(c.position)});
    ASSERT_NE(popup(), nullptr);
    pressKey(VK_RETURN);
    pump();
    EXPECT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{c.firstCommand});
  }
  heard.clear();
  pressKey('Q', false, false, true);  // no title has Q
  pump();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(MenuTest, NoMenuOpensWhileTheOwnerTakesNoInput) {
  // As while a modal dialog runs over it: Alt+letter and F10 reach the bar through the owner chain.
  EnableWindow(owner, FALSE);
  EXPECT_FALSE(SendMessageW(bar, device::kMsgMenuMnemonic, 'F', 0));
  EXPECT_FALSE(SendMessageW(bar, device::kMsgMenuActivate, 0, 0));
  EXPECT_EQ(popup(), nullptr);
  EXPECT_TRUE(heard.empty());
  EnableWindow(owner, TRUE);
  EXPECT_TRUE(SendMessageW(bar, device::kMsgMenuMnemonic, 'F', 0));
  EXPECT_NE(popup(), nullptr);
}

TEST_F(MenuTest, ALetterChoosesTheItemWithThatMnemonic) {
  pressKey('F', false, false, true);
  pressKey('V');
  pump();
  EXPECT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{114});
  EXPECT_EQ(popup(), nullptr);
}

// Escape ends the menu at once: the focus and every key go back to where they were.
TEST_F(MenuTest, EscapeEndsTheMenuAndGivesTheKeysBackAtOnce) {
  HWND child = CreateWindowExW(0, u"BarOwner", u"", WS_CHILD | WS_VISIBLE, 10, 100, 50, 20, owner, nullptr,
                               nullptr, nullptr);
  SetFocus(child);
  pressKey('F', false, false, true);
  pump();
  ASSERT_NE(popup(), nullptr);
  EXPECT_EQ(GetFocus(), popup());
  EXPECT_TRUE(device::menuOwnsKeyboard());
  pressKey(VK_ESCAPE);
  pump();
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_FALSE(device::menuOwnsKeyboard());
  heard.clear();
  pressKey(VK_DOWN);
  pressKey('E');  // a title's letter opens nothing now
  pump();
  EXPECT_TRUE(heard.empty()) << "the menu bar is no longer active";
  EXPECT_EQ(popup(), nullptr);
}

// A click outside the menu ends it and gives the keys back: with a popup open the click only
// closes it; with just the titles active (F10) the click also reaches the window under it.
TEST_F(MenuTest, AClickElsewhereEndsTheMenu) {
  HWND button = CreateWindowExW(0, u"BUTTON", u"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 100, 50, 20,
                                owner, reinterpret_cast<HMENU>(77), nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  HWND label = CreateWindowExW(0, u"STATIC", u"Label", WS_CHILD | WS_VISIBLE, 100, 100, 50, 20, owner,
                               nullptr, nullptr, nullptr);
  POINT onButton = testing_device::centerOf(button), onLabel = testing_device::centerOf(label);

  pressKey('F', false, false, true);
  pump();
  ASSERT_NE(popup(), nullptr);
  clickAt(onLabel);
  pump();
  EXPECT_EQ(popup(), nullptr);
  EXPECT_FALSE(device::menuOwnsKeyboard());

  for (POINT where : {onLabel, onButton}) {
    heard.clear();
    ASSERT_TRUE(SendMessageW(bar, device::kMsgMenuActivate, 0, 0));
    EXPECT_TRUE(device::menuOwnsKeyboard());
    clickAt(where);
    pump();
    EXPECT_FALSE(device::menuOwnsKeyboard());
    pressKey(VK_DOWN);
    pump();
    EXPECT_TRUE(messagesHeard(WM_INITMENUPOPUP).empty());
  }
  EXPECT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{77});  // the button's own click
}

TEST_F(MenuTest, LeftAndRightMoveToTheNeighbouringPopup) {
  pressKey('F', false, false, true);
  pressKey(VK_RIGHT);
  pressKey(VK_RIGHT);
  pressKey(VK_RIGHT);
  pressKey(VK_LEFT);
  pump();
  EXPECT_EQ(messagesHeard(WM_INITMENUPOPUP), (std::vector<UINT>{0, 1, 2, 0, 2}));
  int popups = 0;
  for (device::Window* t : device::topLevelWindows()) popups += t->windowClass->name == u"MenuPopup";
  EXPECT_EQ(popups, 1);
  pressKey(VK_RETURN);
  pump();
  EXPECT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{301});
}

TEST_F(MenuTest, F10ActivatesTheTitlesForTheArrowKeys) {
  pressKey(VK_F10);
  pump();
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(GetFocus(), bar);
  pressKey(VK_RIGHT);
  pressKey(VK_RETURN);
  pump();
  EXPECT_EQ(messagesHeard(WM_INITMENUPOPUP), std::vector<UINT>{1});
  pressKey(VK_DOWN);
  pressKey(VK_RETURN);
  pump();
  EXPECT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{112});
  // F10 twice: in and out again.
  pressKey(VK_F10);
  pressKey(VK_F10);
  pump();
  EXPECT_NE(GetFocus(), bar);
}

TEST_F(MenuTest, AClickOfEitherButtonOutsideClosesTheMenuWithoutACommand) {
  for (bool right : {false, true}) {
    clickAt(entryCenter(kFileTitle));
    pump();
    ASSERT_NE(popup(), nullptr);
    (right ? controls_test::rightClickAt : clickAt)(POINT{400, 300});
    pump();
    EXPECT_EQ(popup(), nullptr) << right;
    EXPECT_TRUE(messagesHeard(WM_COMMAND).empty());
    EXPECT_NE(GetCapture(), bar);
  }
}

TEST_F(MenuTest, PointingAtAnotherTitleSwitchesPopupsAndPressDragReleaseChooses) {
  mouse(InputKind::MouseMove, entryCenter(kFileTitle));
  mouse(InputKind::MouseDown, entryCenter(kFileTitle));
  mouse(InputKind::MouseMove, entryCenter(kEditTitle));
  pump();
  EXPECT_EQ(messagesHeard(WM_INITMENUPOPUP), (std::vector<UINT>{0, 1}));
  POINT item = itemCenter(2);
  mouse(InputKind::MouseMove, item);
  mouse(InputKind::MouseUp, item);
  pump();
  EXPECT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{113});
}

TEST_F(MenuTest, AnOwnerThatOpensADialogInItsCommandFindsTheMenuClosed) {
  // The command arrives when the menu is gone; the owner may run a modal loop there.
  clickAt(entryCenter(kFileTitle));
  pump();
  clickAt(itemCenter(kViewLaps));
  pump();
  ASSERT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{114});
  EXPECT_FALSE(heard.back().popupOpen);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(device::commandBarState(bar)->menuActive);
}

}  // namespace
