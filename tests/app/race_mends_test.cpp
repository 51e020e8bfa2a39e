// Mending as a user does it, in the whole program: Shift with a lap key, the Edit menu and Ctrl+Z
// on the sheet; Delete, the context menu and the Split Lap dialog in the lap viewer. Every check
// reads what the racers hold and what the program shows.
#include "app/race_mends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lap_viewer.h"
#include "app/racer_page.h"
#include "app/shell.h"
#include "res/resource.h"
#include "tests/app/lap_viewer_support.h"
#include "tests/app/race_steps.h"
#include "tests/support/program_test.h"

namespace {

using namespace race_steps;
using program_testing::chooseMenu;
using testing_device::pressKey;
using Laps = std::vector<Centiseconds>;

class RaceMends : public program_testing::ProgramTest {
 protected:
  // The earlier session's two racers on the Oval, both started at 1 s.
  void startRace() {
    storeEarlierSession();
    at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
    at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
  }
  static std::u16string note() {
    HWND note = mendNote();
    return note ? testing_device::windowText(note) : u"";
  }
  static std::u16string viewerNote() {
    return testing_device::windowText(GetDlgItem(viewer(), kLapNoteText));
  }
  static HWND viewer() { return viewer_testing::viewer(); }
  static HWND list() { return viewer_testing::viewerList(); }
  // The shown row whose racer and lap are these, or -1.
  static int rowOf(const std::u16string& racerAndLap) {
    const std::vector<std::u16string> rows = viewer_testing::listedRows(list());
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].rfind(racerAndLap + u" ", 0) == 0) return static_cast<int>(i);
    return -1;
  }
  static std::u16string selectedRow() {
    const auto index =
        static_cast<int>(SendMessageW(list(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    const std::vector<std::u16string> rows = viewer_testing::listedRows(list());
    return index >= 0 && index < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(index)] : u"";
  }
  static void rightClickRow(const std::u16string& racerAndLap) {
    testing_device::rightClickAt(viewer_testing::rowPoint(list(), rowOf(racerAndLap), 0));
  }
};

TEST_F(RaceMends, TheKeysAndTheEditMenuTakeBackALapPressAndUndoIt) {
  startRace();
  at(0.5, [] { pressKey('E', false, false, true); });  // the Edit menu opens
  check(0.6, [] {
    EXPECT_TRUE(GetMenuState(CommandBar_GetMenu(shell.commandBar, 0), kCmdUndo, MF_BYCOMMAND) & MF_GRAYED)
        << "nothing to undo yet";
    pressKey(VK_ESCAPE);
  });
  at(11, [] { lapReset(0); });
  at(11.3, [] { lapReset(0); });  // pressed twice
  at(15, [] { lapReset(1); });
  at(16, [] { chooseMenu(u'E', u'H'); });  // Hot Keys on
  at(17, [] { pressKey('Q', true); });
  check(17.2, [] {
    EXPECT_EQ(laps(0), (Laps{1000}));
    EXPECT_EQ(text(0, kLapCounterControl), u"001");
    EXPECT_EQ(note(), u"Racer 1: lap 2 taken back into the running lap");
  });
  at(18, [] { pressKey('Z', false, true); });
  check(18.2, [] {
    EXPECT_EQ(laps(0), (Laps{1000, 30}));
    EXPECT_EQ(text(0, kLapCounterControl), u"002");
    EXPECT_EQ(note(), u"Undone: Racer 1: lap 2 taken back into the running lap");
  });
  // Without Hot Keys, Shift+Q is no key of the race.
  at(19, [] { chooseMenu(u'E', u'H'); });
  at(20, [] { pressKey('Q', true); });
  check(20.2, [] { EXPECT_EQ(laps(0), (Laps{1000, 30})); });
  // The Edit menu takes back the last lap press of the racer on the page shown.
  at(21, [] {
    SendMessageW(shell.sheetWindow, PSM_SETCURSEL, 1, 0);
    chooseMenu(u'E', u'B');
  });
  check(21.2, [] {
    EXPECT_EQ(laps(1), Laps{});
    EXPECT_EQ(text(1, kLapCounterControl), u"000");
    EXPECT_EQ(text(1, kBestLapControl), u"") << "a racer without laps shows no best lap";
    EXPECT_EQ(laps(0), (Laps{1000, 30}));
  });
  at(22, [] { chooseMenu(u'E', u'U'); });
  check(22.2, [] {
    EXPECT_EQ(laps(1), (Laps{1400}));
    EXPECT_EQ(text(1, kBestLapControl), u"00:14.00");
  });
  check(28.5, [] { EXPECT_EQ(note(), u"") << "the note is gone after a few seconds"; });
  finishAt(29);
}

TEST_F(RaceMends, TheViewerMendsTheSelectedLapAndKeepsItsSortAndSelection) {
  startRace();
  // Racer 1: laps of 10, 2 and 20 s; racer 2: two of 15 s.
  for (double t : {11.0, 13.0, 33.0}) at(t, [] { lapReset(0); });
  for (double t : {16.0, 31.0}) at(t, [] { lapReset(1); });
  at(40, [] { chooseMenu(u'F', u'V'); });
  at(40.2, [] { testing_device::clickAt(viewer_testing::headerPoint(list(), 2)); });  // by split
  at(40.3, [] { testing_device::clickAt(viewer_testing::rowPoint(list(), rowOf(u"1 1"), 0)); });
  at(40.4, [] { pressKey(VK_DELETE); });
  check(40.5, [] {
    EXPECT_EQ(laps(0), (Laps{1200, 2000}));
    EXPECT_EQ(viewer_testing::listedColumn(list(), 2),
              (std::vector<std::u16string>{u"00:12.00", u"00:15.00", u"00:15.00", u"00:20.00"}))
        << "still sorted by split";
    EXPECT_EQ(selectedRow().substr(0, 12), u"1 1 00:12.00");
    EXPECT_EQ(viewerNote(), u"Racer 1: laps 1 and 2 joined: 00:12.00");
  });
  // Racer 1's press at 33 s was meant for racer 2.
  at(40.6, [] { rightClickRow(u"1 2"); });
  at(40.7, [] { pressKey('2'); });
  check(40.8, [] {
    EXPECT_EQ(laps(0), (Laps{1200}));
    EXPECT_EQ(laps(1), (Laps{1500, 1500, 200}));
    EXPECT_EQ(selectedRow().substr(0, 12), u"2 3 00:02.00");
    EXPECT_EQ(viewerNote(), u"Racer 1's lap 2 press given to racer 2 (lap 3)");
  });
  at(40.9, [] { rightClickRow(u"2 1"); });
  at(41.0, [] { pressKey('U'); });
  check(41.1, [] {
    EXPECT_EQ(laps(0), (Laps{1200, 2000}));
    EXPECT_EQ(laps(1), (Laps{1500, 1500}));
  });
  // A missed press of racer 2, 5 s into its first lap: the half is offered, a time outside the
  // lap is refused.
  at(41.2, [] { rightClickRow(u"2 1"); });
  at(41.3, [] { pressKey('S'); });
  check(41.4, [this] {
    EXPECT_EQ(testing_device::windowText(top()), u"Split Lap");
    EXPECT_EQ(testing_device::windowText(GetDlgItem(top(), kSplitTimeEdit)), u"00:07.50");
    testing_device::typeText(u"15:00");
    pressKey(VK_RETURN);
    screen().clear();
  });
  check(41.5, [this] {
    EXPECT_EQ(GetDlgItem(top(), kSplitTimeEdit), nullptr) << "a message box is on top";
    std::u16string drawn;  // the box's lines, one after the other
    for (const auto& t : screen().texts) drawn += t.text + u" ";
    EXPECT_NE(drawn.find(
                  u"The missed press must lie inside lap 1, from 00:00.01 to 00:14.99: nothing was changed."),
              std::u16string::npos);
    EXPECT_EQ(laps(1), (Laps{1500, 1500}));
    pressKey(VK_RETURN);
  });
  check(41.6, [] {
    ASSERT_EQ(testing_device::windowText(top()), u"Split Lap") << "asked again";
    pressKey('A', false, true);
    testing_device::typeText(u"0:05");
    pressKey(VK_RETURN);
  });
  check(41.7, [] {
    EXPECT_EQ(top(), viewer());
    EXPECT_EQ(laps(1), (Laps{500, 1000, 1500}));
    EXPECT_EQ(selectedRow().substr(0, 12), u"2 1 00:05.00");
    EXPECT_EQ(viewerNote(), u"Racer 2: lap 1 split into 00:05.00 and 00:10.00");
    pressKey(VK_ESCAPE);
  });
  finishAt(42);
}

TEST(SplitTime, ReadsMinutesSecondsAndHundredthsAndNothingElse) {
  struct Case {
    const char16_t* text;
    bool read;
    Centiseconds time;
  } cases[] = {
      {u"00:31.15", true, 3115}, {u"1:02.3", true, 6230},      {u"45", true, 4500},     {u"45.5", true, 4550},
      {u" 0:01.01 ", true, 101}, {u"125:00.00", true, 750000}, {u"", false, 0},         {u"1:2", false, 0},
      {u"1:60", false, 0},       {u"1:00.123", false, 0},      {u"1::00", false, 0},    {u"-1", false, 0},
      {u"1:00 s", false, 0},     {u"9999999:00", false, 0},    {u"12345678", false, 0},
  };
  for (const Case& c : cases) {
    Centiseconds time = 0;
    EXPECT_EQ(readSplitTime(c.text, time), c.read)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    if (c.read) {
      EXPECT_EQ(time, c.time);
    }
  }
}

}  // namespace
