// Context menus: a menu made by the program, tracked at a point until the user chooses an item or
// dismisses it; WM_CONTEXTMENU asked for by the right button and by the keyboard; and a list in a
// modal dialog whose rows are deleted by key and by its context menu, as the lap viewer would.
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/menupopup_testing.h"
#include "platform/resource_script.h"
#include "platform/system/clock.h"
#include "tests/platform/controls_test_support.h"

using controls_test::rightClickAt;
using controls_test::screenPoint;
using testing_device::clickAt;
using testing_device::pressKey;

namespace {

// No command is 0, since TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing was chosen.
enum Command : UINT { kLap = 201, kDelete = 202, kSplit = 203, kRename = 204 };
// The menu's items, by position.
enum Item { kLapItem, kSeparatorItem, kDeleteItem, kSplitItem, kRenameItem };

// Null also serves as the sign that no menu is open, both in the recorded popupOpen and in the
// checks after tracking.
HWND findPopup() {
  for (device::Window* t : device::topLevelWindows())
    if (t->windowClass && t->windowClass->name == u"MenuPopup") return t->handle;
  return nullptr;
}

// Works only while the popup is open, so the steps call it when they run and not when they are
// built.
POINT itemCenter(int item) {
  RECT r{};
  EXPECT_TRUE(device::menuPopupItemRect(findPopup(), item, &r)) << "no popup, or no item " << item;
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

struct Heard {
  HWND to;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool popupOpen;  // whether a menu popup existed when the message arrived
};
// Shared by every window of the class menu-owner; the field "to" tells them apart.
std::vector<Heard> heard;
std::vector<UINT> commandsHeard() {
  std::vector<UINT> ids;
  for (const Heard& h : heard)
    if (h.message == WM_COMMAND) ids.push_back(LOWORD(h.wParam));
  return ids;
}

std::function<void(HMENU)> onInitMenu;  // what the owner does when its menu is about to open
std::function<void()> programStep;      // what the program does in one of its handlers

// Recorded messages still go on to DefWindowProcW. For WM_CONTEXTMENU that matters: the default
// handling passes the message to the parent, which is how a click in an inner window reaches its
// owner too.
LRESULT ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITMENUPOPUP:
    case WM_COMMAND:
    case WM_CONTEXTMENU:
    case WM_TIMER:
      heard.push_back({hwnd, msg, wParam, lParam, findPopup() != nullptr});
      // The message is recorded first, so popupOpen shows the state before the callback changes
      // the menu.
      if (msg == WM_INITMENUPOPUP && onInitMenu) onInitMenu(reinterpret_cast<HMENU>(wParam));
      break;
    case WM_APP:
      // Calling an empty std::function throws, so WM_APP may be posted only once programStep is
      // set, as inProgram does.
      programStep();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

using Step = std::function<void()>;

// TrackPopupMenu doesn't return until the menu ends, so a test can't act on an open menu from its
// own body. It hands its actions to track() as steps, which are scheduled beforehand and run while
// the call is waiting.
class ContextMenuTest : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    heard.clear();
    onInitMenu = nullptr;
    WNDCLASSW wc{};
    wc.lpfnWndProc = ownerProc;
    wc.lpszClassName = u"menu-owner";
    ASSERT_NE(RegisterClassW(&wc), 0);
    // The two windows are siblings under the parent. The focus can move from one to the other, and
    // disabling the parent keeps input from both.
    owner = child(u"menu-owner", u"", 0, 20, 40, 200, 100, 50);
    other = child(u"menu-owner", u"", 0, 300, 40, 100, 100, 51);
    menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kLap, u"&Lap");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // One grayed and one checked item give the state test and the keyboard cases something to tell
    // apart.
    AppendMenuW(menu, MF_STRING | MF_GRAYED, kDelete, u"&Delete");
    AppendMenuW(menu, MF_STRING | MF_CHECKED, kSplit, u"&Split");
    AppendMenuW(menu, MF_STRING, kRename, u"&Rename");
  }
  void TearDown() override {
    // Tracking leaves the menu alive, so one handle serves several track() calls in a test and is
    // released here.
    DestroyMenu(menu);
    ControlsTest::TearDown();
  }

  // Tracks the menu at a point while the user takes the steps, one every 10 ms once it is open.
  BOOL track(UINT flags, POINT at, const std::vector<Step>& steps) {
    // In milliseconds. If the clock stands at 5000, t starts at 5010 and is raised before each
    // use, so the steps run at 5020, 5030 and so on.
    int64_t t = device::clockMicros() / 1000 + 10;
    for (const Step& step : steps) screen().at(ms(t += 10), step);
    return TrackPopupMenu(menu, flags, at.x, at.y, 0, owner, nullptr);
  }
  // Only the item's position is captured. Its place on the screen is looked up when the step runs,
  // since there is no popup yet when the step is made.
  static Step clickItem(int item, bool rightButton = false) {
    return [=] { rightButton ? rightClickAt(itemCenter(item)) : clickAt(itemCenter(item)); };
  }
  static Step press(UINT vk, bool shift = false) {
    return [=] { pressKey(vk, shift); };
  }
  // The program does something in one of its message handlers (a timer's, say).
  Step inProgram(Step what) {
    // The action is posted, so it runs when the menu's own message loop dispatches it, as a real
    // handler would. It goes to the other window because one of the actions destroys the owner.
    return [this, what] {
      programStep = what;
      PostMessageW(other, WM_APP, 0, 0);
    };
  }

  HWND owner = nullptr;
  HWND other = nullptr;
  HMENU menu = nullptr;
  const POINT point{60, 70};  // where the menus open
  const POINT outside{500, 400};
};

TEST_F(ContextMenuTest, AMenuMadeByTheProgramHoldsItsItemsWithTheirStates) {
  ASSERT_EQ(GetMenuItemCount(menu), 5);
  // MF_STRING and MF_ENABLED are both 0, so a plain item reports 0.
  const UINT states[] = {0, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, 0};
  for (UINT i = 0; i < 5; ++i) EXPECT_EQ(GetMenuState(menu, i, MF_BYPOSITION), states[i]) << i;
  EXPECT_FALSE(AppendMenuW(menu, MF_POPUP, 0, u"&More")) << "no submenus";
  HMENU made = CreatePopupMenu();
  EXPECT_TRUE(DestroyMenu(made));
  // The handle is stale after DestroyMenu: adding to it and destroying it again must both report
  // failure.
  EXPECT_FALSE(AppendMenuW(made, MF_STRING, 1, u"Gone"));
  EXPECT_FALSE(DestroyMenu(made));
}

TEST_F(ContextMenuTest, ChoosingAnItemEndsTheMenuWithItsCommand) {
  struct Case {
    const char* how;
    UINT flags;
    std::vector<Step> steps;
    UINT command;
  };
  // In the case with four clicks the first three must leave the menu open, or the last would find
  // no item. In the Down case the first press selects Lap at position 0, the second passes the
  // separator and the grayed Delete and lands on Split at 3, and Enter gives 203.
  const Case cases[] = {
      {"a click on an item", TPM_RETURNCMD, {clickItem(kRenameItem)}, kRename},
      {"the right button with TPM_RIGHTBUTTON",
       TPM_RETURNCMD | TPM_RIGHTBUTTON,
       {clickItem(kSplitItem, true)},
       kSplit},
      {"grayed items, separators and the right button choose nothing",
       TPM_RETURNCMD,
       {clickItem(kDeleteItem), clickItem(kSeparatorItem), clickItem(kLapItem, true), clickItem(kRenameItem)},
       kRename},
      {"Down skips what cannot be chosen; Enter chooses",
       TPM_RETURNCMD,
       {press(VK_DOWN), press(VK_DOWN), press(VK_RETURN)},
       kSplit},
      {"Up from nothing wraps to the last item", TPM_RETURNCMD, {press(VK_UP), press(VK_RETURN)}, kRename},
      {"the item's letter", TPM_RETURNCMD, {press('S')}, kSplit},
      {"posted to the owner without TPM_RETURNCMD", TPM_RIGHTBUTTON, {press('L')}, kLap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    heard.clear();
    SetFocus(owner);
    BOOL result = track(c.flags, point, c.steps);
    bool returned = (c.flags & TPM_RETURNCMD) != 0;
    // With TPM_RETURNCMD the result is the command id itself; without it the result is just TRUE
    // and the id arrives as a message.
    EXPECT_EQ(result, returned ? static_cast<BOOL>(c.command) : TRUE);
    EXPECT_EQ(findPopup(), nullptr);
    EXPECT_EQ(GetFocus(), owner) << "the focus is back";
    // The command is posted, so it reaches the owner only when the queue is run here, after the
    // popup has gone. The popupOpen check below holds that order.
    pump();
    EXPECT_EQ(commandsHeard(), returned ? std::vector<UINT>{} : std::vector<UINT>{c.command});
    for (const Heard& h : heard) EXPECT_FALSE(h.message == WM_COMMAND && h.popupOpen);
  }
}

TEST_F(ContextMenuTest, DismissingEndsTheMenuWithoutACommand) {
  struct Case {
    const char* how;
    Step step;
    HWND focusAfter;
  };
  // The case that destroys the owner has to stay last, because the cases before it need the
  // window.
  const Case cases[] = {
      {"Escape", press(VK_ESCAPE), owner},
      {"a click outside", [this] { clickAt(outside); }, owner},
      {"a right click outside", [this] { rightClickAt(outside); }, owner},
      {"the focus taken elsewhere", inProgram([this] { SetFocus(other); }), other},
      {"the owner's window kept from input", inProgram([this] { EnableWindow(parent, FALSE); }), nullptr},
      {"the owner destroyed", inProgram([this] { DestroyWindow(owner); }), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    heard.clear();
    // Undoes the disabled parent that an earlier case leaves behind; a disabled window would keep
    // the owner from input here too.
    EnableWindow(parent, TRUE);
    SetFocus(owner);
    // The cast gives both values the type UINT, without which the braced list has no single
    // element type to deduce.
    for (UINT flags : {0u, static_cast<UINT>(TPM_RETURNCMD)}) {
      // The first round of the last case destroys the owner, so there is nothing left to track for
      // in the second.
      if (!IsWindow(owner)) break;
      SetFocus(owner);
      // Zero is expected under both flags: no command with TPM_RETURNCMD, and FALSE instead of the
      // TRUE of a choice without it.
      EXPECT_EQ(track(flags, point, {c.step}), 0);
      EXPECT_EQ(findPopup(), nullptr);
      EXPECT_EQ(GetFocus(), c.focusAfter);
    }
    pump();
    EXPECT_TRUE(commandsHeard().empty());
  }
}

TEST_F(ContextMenuTest, TheOwnerSetsTheItemStatesBeforeTheMenuOpensUnlessAskedNotTo) {
  // Delete can be chosen only if this callback runs, so the result of the click shows whether the
  // owner was notified before the menu opened.
  onInitMenu = [](HMENU m) { EnableMenuItem(m, kDelete, MF_BYCOMMAND | MF_ENABLED); };
  for (UINT flags : {0u, static_cast<UINT>(TPM_NONOTIFY)}) {
    SCOPED_TRACE(flags);
    heard.clear();
    // Grayed anew in each round, since the callback of the round before has enabled the item.
    EnableMenuItem(menu, kDelete, MF_BYCOMMAND | MF_GRAYED);
    bool notified = !(flags & TPM_NONOTIFY);
    // Escape is there for the round without notification: the click on the grayed item does
    // nothing, and without a further step the menu would never end.
    UINT chosen = track(flags | TPM_RETURNCMD, point, {clickItem(kDeleteItem), press(VK_ESCAPE)});
    EXPECT_EQ(chosen, notified ? kDelete : 0u);
    ASSERT_EQ(heard.size(), notified ? 1u : 0u);
    if (!notified) continue;
    EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_INITMENUPOPUP));
    EXPECT_EQ(reinterpret_cast<HMENU>(heard[0].wParam), menu);
    EXPECT_FALSE(heard[0].popupOpen);
  }
}

TEST_F(ContextMenuTest, TheMenuOpensAtThePointAndStaysOnTheScreen) {
  struct Case {
    POINT at;
    bool fits;  // else it lies against the screen's right and bottom edges
  };
  SIZE screenSize = screen().size();
  // The last point leaves only ten pixels to the right and below, too few for the menu, so it has
  // to be moved back onto the screen.
  const Case cases[] = {
      {{100, 120}, true}, {{0, 0}, true}, {{screenSize.cx - 10, screenSize.cy - 10}, false}};
  for (const Case& c : cases) {
    RECT r{};
    bool drawn = false;
    track(0, c.at,
          {[&] {
             // Measured inside a step because the popup no longer exists when track() returns. The
             // captured locals are still alive, as the steps run during that call.
             GetWindowRect(findPopup(), &r);
             drawn = screen().drewTextIn(u"Rename", r);
           },
           press(VK_ESCAPE)});
    EXPECT_TRUE(drawn) << "the items are shown";
    if (c.fits) {
      EXPECT_EQ(r.left, c.at.x);
      EXPECT_EQ(r.top, c.at.y);
    } else {
      EXPECT_EQ(r.right, screenSize.cx);
      EXPECT_EQ(r.bottom, screenSize.cy);
    }
  }
}

TEST_F(ContextMenuTest, TheProgramRunsOnWhileTheMenuIsOpen) {
  SetTimer(owner, 1, 10, nullptr);
  // The two empty steps only let time pass. Escape comes as the third step, about 40 ms after the
  // start, which leaves room for a 10 ms timer to fire.
  EXPECT_EQ(track(TPM_RETURNCMD, point, {[] {}, [] {}, press(VK_ESCAPE)}), 0);
  KillTimer(owner, 1);
  int ticksWhileOpen = 0;
  // Adds 1 for each tick that arrived with the popup on the screen; ticks from before it opened
  // don't count.
  for (const Heard& h : heard) ticksWhileOpen += h.message == WM_TIMER && h.popupOpen;
  EXPECT_GT(ticksWhileOpen, 0);
}

TEST_F(ContextMenuTest, AQuitEndsTheMenuAndStaysForTheLoopOutside) {
  SetFocus(owner);
  EXPECT_EQ(track(TPM_RETURNCMD, point, {[] { PostQuitMessage(3); }}), 0);
  EXPECT_EQ(findPopup(), nullptr);
  EXPECT_EQ(GetFocus(), owner);
  MSG msg{};
  // The menu's loop must not swallow the quit: it has to be in the queue still, with its exit code
  // 3. PM_REMOVE also takes it out before the teardown.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(ContextMenuTest, ARightClickAsksTheWindowThenEachParentForItsContextMenu) {
  // Of the same class as its parent window, so both record what they are asked.
  HWND inner = CreateWindowExW(0, u"menu-owner", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, owner, nullptr,
                               nullptr, nullptr);
  POINT p = screenPoint(inner, 5, 6);
  rightClickAt(p);
  pump();
  // Checked fatally because the loop below indexes two records. In both of them wParam stays the
  // window that was clicked, although the second was sent to the owner.
  ASSERT_EQ(heard.size(), 2u);
  const HWND askedFirst[] = {inner, owner};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(heard[i].to, askedFirst[i]);
    EXPECT_EQ(heard[i].message, static_cast<UINT>(WM_CONTEXTMENU));
    EXPECT_EQ(reinterpret_cast<HWND>(heard[i].wParam), inner);
    EXPECT_EQ(heard[i].lParam, MAKELPARAM(p.x, p.y));
  }
}

TEST_F(ContextMenuTest, TheMenuKeyAndShiftF10AskTheFocusedWindowWithoutAPoint) {
  struct Case {
    UINT vk;
    bool shift;
    bool asks;
  };
  // F10 asks only together with Shift, and an ordinary letter never does.
  const Case cases[] = {
      {VK_APPS, false, true}, {VK_F10, true, true}, {VK_F10, false, false}, {'M', false, false}};
  for (const Case& c : cases) {
    heard.clear();
    SetFocus(owner);
    pressKey(c.vk, c.shift);
    pump();
    ASSERT_EQ(heard.size(), c.asks ? 1u : 0u) << c.vk << " " << c.shift;
    if (!c.asks) continue;
    EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_CONTEXTMENU));
    EXPECT_EQ(reinterpret_cast<HWND>(heard[0].wParam), owner);
    // An lParam of -1 means the request came from the keyboard and carries no position.
    EXPECT_EQ(heard[0].lParam, -1);
  }
}

// ---- a list of laps in a modal dialog ----

constexpr int kLapList = 100;
constexpr UINT kDeleteLap = 300;

// The list stands first so that it gets the initial focus; the test's first step relies on this to
// find its handle.
const device::DialogItem kLapItems[] = {
    {WC_LISTVIEWW, u"", kLapList, 4, 4, 140, 90, LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP},
    {u"BUTTON", u"OK", IDOK, 50, 100, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
// The 2 is the number of items and must match kLapItems.
const device::DialogTemplate kLapDialog{
    {WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT | DS_MODALFRAME, 0, 2, 10, 10, 150, 120},
    u"Laps",
    8,
    u"MS Sans Serif",
    kLapItems};

std::vector<std::u16string> lapsLeft;  // the list's texts when the dialog ended
HWND focusAfterMenu = nullptr;

void deleteSelectedLap(HWND list) {
  // Starting at -1 searches from the first row. The result is -1 when no row is selected, and then
  // nothing is deleted.
  int row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (row >= 0) SendMessageW(list, LVM_DELETEITEM, row, 0);
}

// The menu at the pointer, or from the keyboard at the list.
void showLapMenu(HWND dialog, HWND list, LPARAM where) {
  // LOWORD and HIWORD are unsigned, but screen coordinates can be negative: 0xFFF6 must become -10
  // and not 65526.
  POINT p{static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
  // Taken as a position, -1 would read as the point (-1, -1), so the keyboard request is given the
  // middle of the list instead.
  if (where == -1) p = testing_device::centerOf(list);
  HMENU lapMenu = CreatePopupMenu();
  AppendMenuW(lapMenu, MF_STRING, kDeleteLap, u"&Delete Lap");
  // Without TPM_RETURNCMD the choice is posted to the dialog as WM_COMMAND. The row is therefore
  // deleted later, in lapDialogProc, when this menu has already been destroyed.
  TrackPopupMenu(lapMenu, TPM_RIGHTBUTTON, p.x, p.y, 0, dialog, nullptr);
  DestroyMenu(lapMenu);
  focusAfterMenu = GetFocus();
}

BOOL lapDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND list = GetDlgItem(dialog, kLapList);
  switch (msg) {
    case WM_INITDIALOG: {
      LVCOLUMNW column{};
      column.mask = LVCF_WIDTH;
      column.cx = 100;
      SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
      for (int i = 0; i < 6; ++i) {
        // One character is enough for the number as long as there are fewer than ten laps: '1' + 0
        // gives Lap 1 and '1' + 5 gives Lap 6.
        std::u16string text = u"Lap " + std::u16string(1, static_cast<char16_t>('1' + i));
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = text.data();
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      }
      return TRUE;
    }
    case WM_NOTIFY:
      // The code is tested before the second cast, because lParam points at an NMLVKEYDOWN only
      // for LVN_KEYDOWN.
      if (reinterpret_cast<NMHDR*>(lParam)->code == LVN_KEYDOWN &&
          reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE)
        deleteSelectedLap(list);
      return TRUE;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == list) showLapMenu(dialog, list, lParam);
      return FALSE;  // the dialog manager's default comes after, and must do no harm
    case WM_COMMAND:
      // The menu's command ends at the next line; only OK and Cancel go on to collect the laps and
      // end the dialog.
      if (LOWORD(wParam) == kDeleteLap) deleteSelectedLap(list);
      if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return TRUE;
      // The texts are copied out now because the list is gone once the modal call returns to the
      // test.
      lapsLeft.clear();
      for (int i = 0; i < SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); ++i) {
        WCHAR buffer[32]{};
        LVITEMW item{};
        item.pszText = buffer;
        item.cchTextMax = 32;
        SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        lapsLeft.emplace_back(buffer);
      }
      EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

// The rows shift up after each deletion, so the steps count in what is left. Row 1 of laps 1 to 6
// is Lap 2; row 2 of 1, 3, 4, 5, 6 is Lap 4; End then selects Lap 6, and 1, 3 and 5 remain.
TEST_F(ContextMenuTest, InAModalDialogTheDeleteKeyAndTheListsContextMenuDeleteTheSelectedLap) {
  lapsLeft.clear();
  focusAfterMenu = nullptr;
  HWND list = nullptr;
  // Captures the handle by reference, because it is still null here and is filled in by the first
  // step.
  auto rowCenter = [&list](int row) {
    // Below the column header, half a row into the row.
    int rowHeight = device::fontMetrics(device::fontOf(list)).height + 4;
    return screenPoint(list, 20, 2 + rowHeight + 2 + row * rowHeight + rowHeight / 2);
  };
  std::vector<Step> steps = {
      [&list] { list = GetFocus(); },  // the list is the first tab stop
      [&] { clickAt(rowCenter(1)); },  // Lap 2
      press(VK_DELETE),
      [&] { rightClickAt(rowCenter(2)); },  // Lap 4, and its menu
      clickItem(0),
      press(VK_END),  // Lap 6
      press(VK_APPS),
      press('D'),
      press(VK_ESCAPE),
  };
  int64_t t = device::clockMicros() / 1000 + 10;
  // All steps are queued first, since the dialog call below returns only when the final Escape has
  // ended it.
  for (const Step& step : steps) screen().at(ms(t += 10), step);
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kLapDialog.header, parent, lapDialogProc, 0), IDCANCEL);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(lapsLeft, (std::vector<std::u16string>{u"Lap 1", u"Lap 3", u"Lap 5"}));
  // The value is from the second menu, the one opened by the keyboard: closing it must give the
  // focus back to the list.
  EXPECT_EQ(focusAfterMenu, list);
}

}  // namespace
