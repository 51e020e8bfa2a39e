// The timer-count dialog through the whole start-up: it offers the stored count with the focus in
// the count box, OK brings the entry into range, and nothing but OK closes it.
#include <gtest/gtest.h>

#include "tests/app/shell_fixture.h"

namespace shell_testing {
namespace {

using testing_device::pressKey;
using testing_device::typeText;
using testing_device::windowText;

using TimerCount = ShellTest;

// A count above the range is offered as stored and brought down by OK: 12 is shown as "12", then
// ends as 8 both in the settings and in the registry.
TEST_F(TimerCount, OffersTheStoredCountAndOkBringsItIntoRange) {
  storeNumber(u"TotalTimers", 12);
  // Proves that the step ran: an ASSERT inside a step leaves just that lambda, and a step that
  // never ran would check nothing.
  bool opened = false;
  at(0.01, [&] {
    HWND dialog = timerCountDialog();  // the count edit has the focus
    ASSERT_NE(dialog, nullptr);
    opened = true;
    EXPECT_EQ(windowText(dialog), u"kalvora");
    EXPECT_EQ(windowText(GetDlgItem(dialog, 1211)), u"12");
    // UDM_GETRANGE packs the upper limit into the low word and the lower one into the high word,
    // so this is 1 to 8.
    LRESULT range = SendDlgItemMessageW(dialog, 7000, UDM_GETRANGE, 0, 0);
    EXPECT_EQ(LOWORD(range), 8);
    EXPECT_EQ(HIWORD(range), 1);
    pressKey(VK_RETURN);
  });
  at(0.02, [&] {
    EXPECT_EQ(timerCountDialog(), nullptr);
    EXPECT_EQ(appSettings.timerCount, 8);
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(runProgram(), 1);
  EXPECT_TRUE(opened);
  int32_t stored = 0;
  ASSERT_TRUE(storedNumber(u"TotalTimers", stored));
  EXPECT_EQ(stored, 8);
}

TEST_F(TimerCount, FirstRunOffersOne) {
  // Filled inside the step and checked after the run; it stays empty, and fails the check, if the
  // dialog never came up.
  std::u16string offered;
  at(0.01, [&] {
    HWND dialog = timerCountDialog();
    ASSERT_NE(dialog, nullptr);
    offered = windowText(GetDlgItem(dialog, 1211));
    pressKey(VK_RETURN);
  });
  at(0.02, [&] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  runProgram();
  EXPECT_EQ(offered, u"1");
  EXPECT_EQ(appSettings.timerCount, 1);
}

// A stored count of 0 or less is offered as the unsigned number it reads as; OK makes it 1.
TEST_F(TimerCount, ANegativeStoredCountEndsAsOne) {
  storeNumber(u"TotalTimers", -3);
  std::u16string offered;
  at(0.01, [&] {
    HWND dialog = timerCountDialog();
    ASSERT_NE(dialog, nullptr);
    offered = windowText(GetDlgItem(dialog, 1211));
    pressKey(VK_RETURN);
  });
  at(0.02, [&] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  runProgram();
  // -3 in 32 unsigned bits is 4294967296 - 3. OK makes it 1, not 8 as it does with 12, so the sign
  // still counts.
  EXPECT_EQ(offered, u"4294967293");
  EXPECT_EQ(appSettings.timerCount, 1);
}

// The user types over the offered number (the dialog selects it when it focuses the box).
TEST_F(TimerCount, TypingANumberAndEnterShowsThatManyRacers) {
  // Were the offered 5 not selected, the typed 3 would join it to a number above 8, and the count
  // would end as 8.
  storeNumber(u"TotalTimers", 5);
  at(0.01, [&] {
    ASSERT_NE(timerCountDialog(), nullptr);
    typeText(u"3");
    pressKey(VK_RETURN);
  });
  // -1 tells a step that never ran from one that found no pages.
  int pages = -1;
  at(0.02, [&] {
    EXPECT_EQ(appSettings.timerCount, 3);
    pages = 0;
    for (const RacerRecord& r : racers)
      if (r.page) ++pages;
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  runProgram();
  EXPECT_EQ(appSettings.timerCount, 3);
  EXPECT_EQ(pages, 3);
}

// A text put into the count box and the count that OK has to make of it.
struct EntryCase {
  const char16_t* entry;
  int32_t expected;
};

class TimerCountEntry : public ShellTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TimerCountEntry, OkReadsTheEntry) {
  // None of the expected counts is 4, so a pass cannot come from the stored count being left as it
  // was.
  storeNumber(u"TotalTimers", 4);
  at(0.01, [&] {
    HWND dialog = timerCountDialog();
    ASSERT_NE(dialog, nullptr);
    // Sets the text without the keyboard, so that letters and signs get in whatever the box lets a
    // user type.
    SetDlgItemTextW(dialog, 1211, GetParam().entry);
    pressKey(VK_RETURN);
  });
  at(0.02, [&] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  runProgram();
  EXPECT_EQ(appSettings.timerCount, GetParam().expected);
  int32_t stored = 0;
  ASSERT_TRUE(storedNumber(u"TotalTimers", stored));
  EXPECT_EQ(stored, GetParam().expected);
}

// 9 is cut to 8, but 4294967295 is -1 in 32 signed bits and ends as 1. "2x" gives 1, not 2: digits
// in front of a letter do not count.
INSTANTIATE_TEST_SUITE_P(Entries, TimerCountEntry,
                         ::testing::Values(EntryCase{u"3", 3}, EntryCase{u"1", 1}, EntryCase{u"8", 8},
                                           EntryCase{u"9", 8}, EntryCase{u"4294967295", 1}, EntryCase{u"", 1},
                                           EntryCase{u"abc", 1}, EntryCase{u"0", 1}, EntryCase{u"-2", 1},
                                           EntryCase{u"2x", 1}));

// Every command but OK is left to the dialog manager, which does nothing with them.
TEST_F(TimerCount, EscapeCancelTheCloseBoxAndOtherCommandsLeaveItOpen) {
  storeNumber(u"TotalTimers", 2);
  // Kept across the steps, so the later ones ask about this very window and not about another
  // dialog in its place.
  HWND dialog = nullptr;
  at(0.01, [&] {
    dialog = timerCountDialog();
    ASSERT_NE(dialog, nullptr);
    pressKey(VK_ESCAPE);
  });
  at(0.02, [&] {
    ASSERT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowVisible(dialog));
    SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);  // the caption's close box
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    for (int command : {IDCANCEL, 0, 3, 1211, 7000})
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
  });
  at(0.03, [&] {
    ASSERT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(appSettings.timerCount, 2);
    pressKey(VK_RETURN);
  });
  at(0.04, [&] {
    // Passes whether OK destroys the window or merely hides it.
    EXPECT_FALSE(IsWindow(dialog) && IsWindowVisible(dialog));
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  runProgram();
  EXPECT_EQ(appSettings.timerCount, 2);
}

TEST_F(TimerCount, TheOkButtonClosesIt) {
  storeNumber(u"TotalTimers", 2);
  at(0.01, [&] {
    HWND dialog = timerCountDialog();
    ASSERT_NE(dialog, nullptr);
    testing_device::click(GetDlgItem(dialog, IDOK));
  });
  at(0.02, [&] {
    EXPECT_EQ(timerCountDialog(), nullptr);
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  runProgram();
  EXPECT_EQ(appSettings.timerCount, 2);
}

}  // namespace
}  // namespace shell_testing
