// The lap data viewer over the export's fixture (eight pages with their speed-unit combos, the
// current track, laps put straight into the racers' lists): what it lists and in which order, the
// speeds it recomputes and stores, sorting by header clicks, scrolling, the 2000-row table, the
// export from its button, and the texts it holds: every one released when it closes, none kept of
// a row that could not be listed.
#include "app/lap_viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/app/lap_viewer_support.h"
#include "tests/output/export_fixture.h"

namespace {

using export_testing::ExportTest;
using testing_device::clickAt;
using testing_device::pressKey;
using viewer_testing::CountingHeap;
using viewer_testing::headerPoint;
using viewer_testing::listedColumn;
using viewer_testing::listedRows;
using viewer_testing::viewer;
using viewer_testing::viewerList;

using Rows = std::vector<std::u16string>;
using Step = std::function<void()>;

// Every test runs with the counting heap in place and, whatever it checks itself, must end with an
// empty table, no list and no text held.
class LapViewerTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    CountingHeap::install();
  }
  void TearDown() override {
    EXPECT_EQ(rowCount, 0);
    EXPECT_EQ(lapList, nullptr);
    EXPECT_EQ(CountingHeap::live(), 0) << "texts still held";
    EXPECT_TRUE(viewer_testing::noTextsHeld());
    CountingHeap::remove();
    ExportTest::TearDown();
  }

  // Opens the viewer over the owner window; the steps run 10 ms apart inside its loop, then
  // Escape closes it as the operator would, unless the last step closes it.
  void view(std::vector<Step> steps, bool closeWithEscape = true) {
    // A test whose own last step closes the viewer passes false. Otherwise the Escape step would
    // still be pending after the close and fail the check below.
    if (closeWithEscape) steps.push_back([] { pressKey(VK_ESCAPE); });
    // The steps must be scheduled first, because showLapData returns only once the viewer has
    // closed. This also lets steps refer to the caller's local variables.
    scheduleSteps(std::move(steps));
    showLapData(owner);
    EXPECT_EQ(screen().pendingScriptSteps(), 0) << "the viewer closed before its script ended";
    EXPECT_EQ(viewer(), nullptr);
  }
  // The list's rows while it is open, read once it has been opened.
  Rows rowsOnOpening() {
    Rows rows;
    view({[&] { rows = listedRows(viewerList()); }});
    return rows;
  }

  static void clickHeader(int column) { clickAt(headerPoint(viewerList(), column)); }
  static RECT listRect() {
    RECT r{};
    GetWindowRect(viewerList(), &r);
    return r;
  }

  // Racer 1 with laps of 65.32, 62.98 and 90 s, racer 2 with 60 and 48 s, on the Oval in kil/hour.
  static void twoRacers() {
    useOval();
    appSettings.timerCount = 2;
    // Times are in hundredths of a second. Over 400 m the speed in kil/hour is 144000 divided by
    // the time, so 9000 gives 16 and 4800 gives 30.
    for (Centiseconds time : {6532u, 6298u, 9000u}) addLap(0, time);
    for (Centiseconds time : {6000u, 4800u}) addLap(1, time);
  }
};

// Speeds are computed, so they match to rounding.
void expectSpeeds(const std::vector<double>& stored, const std::vector<double>& expected) {
  // Stops here when the counts differ, so the loop never indexes past the shorter list.
  ASSERT_EQ(stored.size(), expected.size());
  for (size_t i = 0; i < stored.size(); ++i) EXPECT_NEAR(stored[i], expected[i], 1e-9) << "lap " << i + 1;
}

const Rows kTwoRacers = {u"1 1 01:05.32 22.0453", u"1 2 01:02.98 22.8644", u"1 3 01:30.00 16",
                         u"2 1 01:00.00 24", u"2 2 00:48.00 30"};

TEST_F(LapViewerTest, WithoutLapsTheListHasItsFourHeadersAndNoRows) {
  useOval();
  appSettings.timerCount = 3;
  view({[this] {
    HWND list = viewerList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT,
              LVS_EX_FULLROWSELECT);
    const RECT r = listRect();
    // Starts at the list's left edge and moves to each header found, so each one must be drawn to
    // the right of the one before.
    int left = r.left;
    for (const char16_t* header : {u"Rcr", u"Lap", u"Split", u"Speed"}) {
      const auto* drawn = screen().findText(header);
      ASSERT_NE(drawn, nullptr) << "no header " << testing::PrintToString(std::u16string(header));
      EXPECT_TRUE(screen().drewTextIn(header, r));
      EXPECT_GT(drawn->x, left) << "headers in column order";
      left = drawn->x;
    }
    EXPECT_EQ(rowCount, 0);
    // Without laps there is nothing to copy, so the heap is not even asked.
    EXPECT_EQ(CountingHeap::requests, 0);
  }});
}

TEST_F(LapViewerTest, TwoRacersAreListedRacerByRacerInLapOrderAndShownAsTheyAreDrawn) {
  twoRacers();
  view({[this] {
    HWND list = viewerList();
    EXPECT_EQ(listedRows(list), kTwoRacers);
    EXPECT_EQ(rowCount, 5);
    EXPECT_EQ(CountingHeap::live(), 20) << "four texts a row";
    const std::vector<const LapRow*> items = viewer_testing::itemRows(list);
    // Each item's data is the address of its table slot, and on opening item i belongs to slot i.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(items[i], &lapRows[i]) << "item " << i;
    // The list draws the shown rows with the texts the viewer hands it.
    for (const char16_t* text : {u"22.0453", u"01:02.98", u"00:48.00", u"30"})
      EXPECT_TRUE(screen().drewTextIn(text, listRect())) << testing::PrintToString(std::u16string(text));
  }});
  // The recomputed speeds are stored in the laps.
  expectSpeeds(storedSpeeds(0), {144000.0 / 6532, 144000.0 / 6298, 16.0});
  // The laps keep the full computed value, while the list shows six significant digits. That is
  // why the stored speeds are compared with the quotients and not with the listed texts.
  expectSpeeds(storedSpeeds(1), {24.0, 30.0});
}

TEST_F(LapViewerTest, ANinetySecondLapOver400MetersInMilesPerHour) {
  useOval();
  // The lap starts with a stored speed of 1.0, which cannot be the result, so the checks show that
  // it was recomputed. 16 kil/hour divided by 1.609344 is 9.94194 miles per hour.
  addLap(0, 9000, 1.0);
  selectUnit(0, MilesPerHour);
  EXPECT_EQ(rowsOnOpening(), Rows{u"1 1 01:30.00 9.94194"});
  // The expected value is itself rounded to six digits, so the tolerance is wider than in
  // expectSpeeds.
  EXPECT_NEAR(storedSpeeds(0)[0], 9.94194, 1e-5);
}

TEST_F(LapViewerTest, OpeningAgainAfterAUnitChangeListsAndStoresTheLapsInTheNewUnit) {
  useOval();
  appSettings.timerCount = 2;
  addLap(0, 9000, 1.0);
  addLap(1, 9000, 1.0);
  EXPECT_EQ(rowsOnOpening(), (Rows{u"1 1 01:30.00 16", u"2 1 01:30.00 16"}));
  expectSpeeds(storedSpeeds(0), {16.0});
  // The unit is chosen for each racer separately: racer 1's lap changes to 9.94194 and racer 2's
  // stays at 16.
  selectUnit(0, MilesPerHour);
  EXPECT_EQ(rowsOnOpening(), (Rows{u"1 1 01:30.00 9.94194", u"2 1 01:30.00 16"}));
  EXPECT_NEAR(storedSpeeds(0)[0], 9.94194, 1e-5);
  expectSpeeds(storedSpeeds(1), {16.0});
}

TEST_F(LapViewerTest, WithoutAUnitOrWithAnUnknownDistanceUnitTheStoredSpeedsAreListedAndKept) {
  struct Case {
    const char* what;
    int speedUnit;
    int32_t distanceUnit;
  };
  for (const Case& c : {Case{"no unit selected", -1, Meters}, Case{"distance unit 4", MilesPerHour, 4},
                        Case{"distance unit -1", MilesPerHour, -1}}) {
    SCOPED_TRACE(c.what);
    // Drops the laps of the case before, since addLap would otherwise put the new ones after them.
    for (RacerRecord& racer : racers) freeLapList(racer);
    useOval();
    appSettings.track.distanceUnit = c.distanceUnit;
    // In kil/hour these laps would give 16 and 24, so the stored values cannot be mistaken for
    // computed ones. 12.5 and 0.25 are exact in binary and can be compared without a tolerance.
    addLap(0, 9000, 12.5);
    addLap(0, 6000, 0.25);
    selectUnit(0, c.speedUnit);
    EXPECT_EQ(rowsOnOpening(), (Rows{u"1 1 01:30.00 12.5", u"1 2 01:00.00 0.25"}));
    EXPECT_EQ(storedSpeeds(0), (std::vector<double>{12.5, 0.25}));
  }
}

// Stored speeds are listed as they are (no unit selected), so each column's values are chosen:
// lap 10, and speeds whose text order is not their numeric order.
TEST_F(LapViewerTest, EachHeaderSortsItsColumnAscendingAndASecondClickSortsAscendingAgain) {
  useOval();
  appSettings.timerCount = 2;
  const Centiseconds times[] = {7000, 6500, 12000, 6000, 6100, 5900, 8000, 6600, 7100, 6400, 5800, 6200};
  const double speeds[] = {9.75, 10.5, 100, 2.25, 33, 9.5, 12, 1000, 0.5, 75, 10, 9.8};
  // The first ten values become laps 1 to 10 of racer 1, and the last two become laps 1 and 2 of
  // racer 2.
  for (int i = 0; i < 12; ++i) addLap(i < 10 ? 0 : 1, times[i], speeds[i]);
  selectUnit(0, -1);
  selectUnit(1, -1);
  struct Click {
    int column;
    Rows sorted;  // that column from the first row to the last
  };
  // Sorted as text, 10 and 100 would come before 2.25, and 1000 before 12, so this order passes
  // only with a numeric comparison.
  const Rows bySpeed = {u"0.5",  u"2.25", u"9.5", u"9.75", u"9.8", u"10",
                        u"10.5", u"12",   u"33",  u"75",   u"100", u"1000"};
  // Columns 3 and 0 are clicked twice in a row with the same expectation, so a second click that
  // reversed the order would fail.
  const Click clicks[] = {
      {3, bySpeed},
      {3, bySpeed},
      {1, {u"1", u"1", u"2", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"}},
      {2,
       {u"00:58.00", u"00:59.00", u"01:00.00", u"01:01.00", u"01:02.00", u"01:04.00", u"01:05.00",
        u"01:06.00", u"01:10.00", u"01:11.00", u"01:20.00", u"02:00.00"}},
      {0, {u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"2", u"2"}},
      {0, {u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"2", u"2"}},
  };
  std::vector<Step> steps;
  // Filled by the first step and read by the later ones, so it has to outlive the call to view.
  Rows before;
  steps.push_back([&] { before = listedRows(viewerList()); });
  for (const Click& click : clicks) {
    // Refers to the entry in clicks, not to a copy, so the array must stay alive until the viewer
    // has closed.
    steps.push_back([&] { clickHeader(click.column); });
    steps.push_back([&] {
      SCOPED_TRACE("column " + std::to_string(click.column));
      EXPECT_EQ(listedColumn(viewerList(), click.column), click.sorted);
      Rows now = listedRows(viewerList());
      // Order is ignored here: the same whole rows must still be there, so a sort that moved one
      // column's texts without the others would fail.
      EXPECT_TRUE(std::is_permutation(now.begin(), now.end(), before.begin(), before.end()))
          << "the rows keep their texts";
    });
  }
  // Racer 1's ten laps take slots 0 to 9, so slot 10 must still hold racer 2's first lap after all
  // the sorting.
  steps.push_back([] {
    // The table itself is never reordered: its slots hold the rows in the order they were listed.
    EXPECT_EQ(std::u16string(lapRows[10].racerText) + u" " + lapRows[10].lapText, u"2 1");
    // Twelve rows of four texts make 48, the same as before the first click.
    EXPECT_EQ(CountingHeap::live(), 48) << "sorting copies no text";
  });
  view(steps);
  EXPECT_EQ(storedSpeeds(1), (std::vector<double>{10, 9.8}));
}

TEST_F(LapViewerTest, RowsCompareByNumberOrByTextAndNeverWithoutARow) {
  // Laps 9 and 10 and racers 2 and 10 compare the other way round as text, so the cases for
  // columns 0 and 1 need numbers.
  WCHAR r1[] = u"2", r2[] = u"10", l1[] = u"9", l2[] = u"10", s1[] = u"01:05.00", s2[] = u"00:59.99";
  // 10.5 and 10.50 are different texts with the same value and must compare equal. The text x has
  // no number, reads as 0 and so comes before 9.75.
  WCHAR v1[] = u"9.75", v2[] = u"10.5", v3[] = u"10.50", none[] = u"x";
  LapRow a{r1, l1, s1, v1}, b{r2, l2, s2, v2}, c{r2, l2, s2, v3}, d{r1, l1, s1, none};
  // The compare function gets its rows as the list hands them over, as addresses in an LPARAM.
  const auto of = [](const LapRow& row) { return reinterpret_cast<LPARAM>(&row); };
  struct Case {
    LPARAM row1, row2, column;
    int sign;
  };
  // The last four cases have a column outside 0 to 3 or a null row, and each must compare as
  // equal.
  const Case cases[] = {
      {of(a), of(b), 0, -1}, {of(b), of(a), 0, 1},  {of(a), of(b), 1, -1}, {of(a), of(b), 2, 1},
      {of(a), of(b), 3, -1}, {of(b), of(a), 3, 1},  {of(b), of(c), 3, 0},  {of(d), of(a), 3, -1},
      {of(a), of(b), 4, 0},  {of(a), of(b), -1, 0}, {0, of(b), 0, 0},      {of(a), 0, 3, 0},
  };
  for (const Case& k : cases) {
    const int result = compareLapRows(k.row1, k.row2, k.column);
    // Reduces the result to -1, 0 or 1, since a sort callback promises only the sign and not the
    // size.
    EXPECT_EQ((result > 0) - (result < 0), k.sign) << "column " << k.column;
  }
}

TEST_F(LapViewerTest, The2001stLapIsNotListedAndNothingIsSaid) {
  useOval();
  appSettings.timerCount = 2;
  // Racer 1's 1999 laps leave one slot of the 2000 free. Racer 2's first lap takes it and the
  // second finds the table full.
  for (int i = 0; i < 1999; ++i) addLap(0, 9000);
  addLap(1, 6000);
  addLap(1, 4800);
  view({[] {
    HWND list = viewerList();
    const Rows rows = listedRows(list);
    ASSERT_EQ(rows.size(), 2000u);
    EXPECT_EQ(rows[1998], u"1 1999 01:30.00 16");
    EXPECT_EQ(rows.back(), u"2 1 01:00.00 24");
    EXPECT_EQ(rowCount, 2000);
    // 2000 rows of four texts each: the lap left out holds nothing.
    EXPECT_EQ(CountingHeap::live(), 8000);
    EXPECT_NE(viewer(), nullptr) << "no message";
  }});
}

TEST_F(LapViewerTest, ClosingReleasesEveryTextHoweverTheDialogEnds) {
  struct Case {
    const char* how;
    Step close;
  };
  // The last case ends the dialog directly, without a key or a close command, so the release
  // cannot depend on how the close was asked for.
  const Case cases[] = {
      {"Escape", [] { pressKey(VK_ESCAPE); }},
      {"the caption's close button", [] { PostMessageW(viewer(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"ended by another window", [] { EndDialog(viewer(), 0); }},
  };
  twoRacers();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The first step shows that the texts are held while the viewer is open, so the zero
    // afterwards comes from releasing them.
    view({[] { EXPECT_EQ(CountingHeap::live(), 20); }, c.close}, false);
    EXPECT_EQ(rowCount, 0);
    EXPECT_EQ(lapList, nullptr);
    EXPECT_EQ(CountingHeap::live(), 0);
    EXPECT_TRUE(viewer_testing::noTextsHeld());
  }
  // The counters are not reset between the cases: three openings copy five rows of four texts
  // each, 60 in all.
  EXPECT_EQ(CountingHeap::handedOut, 3 * 20);
}

TEST_F(LapViewerTest, ARowWhoseTextCannotBeCopiedIsLeftOutAndKeepsNothing) {
  twoRacers();
  // Requests 9 to 12 copy the third row's racer, lap, split and speed.
  for (int refused = 9; refused <= 12; ++refused) {
    SCOPED_TRACE("request " + std::to_string(refused));
    CountingHeap::install();
    CountingHeap::refuseAt = refused;
    view({[] {
      HWND list = viewerList();
      // Only the third row is missing. The rows after it are still listed, so one refusal does not
      // end the filling.
      EXPECT_EQ(listedRows(list), (Rows{kTwoRacers[0], kTwoRacers[1], kTwoRacers[3], kTwoRacers[4]}));
      EXPECT_EQ(rowCount, 4);
      const std::vector<const LapRow*> items = viewer_testing::itemRows(list);
      // The later rows close the gap: racer 2's first lap is now item 2 and sits in slot 2.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i], &lapRows[i]) << "table and list in step";
      EXPECT_EQ(CountingHeap::live(), 16) << "the left-out row's copies are released";
    }});
    EXPECT_EQ(CountingHeap::live(), 0);
  }
}

// A list that refuses one insertion and is otherwise a real list view inside it, answering the
// viewer's notifications as the dialog does.
int refuseInsertion = 0;
// Counts every insertion asked for, the refused one included, and is set to 0 before a list is
// filled.
int insertions = 0;

// Stands between the viewer's code and the real list view: messages for the list pass inwards, and
// the list's notifications come out to this window, its parent.
LRESULT refusingListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND inner = GetDlgItem(hwnd, kLapList);
  // The real list asks its parent for the texts, so this answer is what makes listedRows work
  // without the dialog. It is returned directly, as a window procedure does.
  if (msg == WM_NOTIFY) return onLapListNotify(hwnd, reinterpret_cast<NMHDR*>(lParam));
  // A list view reports a failed insertion with -1. The real list never sees this message, so it
  // gains no item.
  if (msg == LVM_INSERTITEMW && ++insertions == refuseInsertion) return -1;
  // Passes on the list view messages, a block of 0x100 numbers from LVM_FIRST. The inner list does
  // not exist while the outer window is being created, hence the test for null.
  if (inner && msg >= LVM_FIRST && msg < LVM_FIRST + 0x100) return SendMessageW(inner, msg, wParam, lParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(LapViewerTest, AnItemTheListRefusesIsLeftOutAndItsTextsAreReleasedAtOnce) {
  twoRacers();
  WNDCLASSW wc{};
  wc.lpfnWndProc = refusingListProc;
  wc.lpszClassName = u"RefusingList";
  RegisterClassW(&wc);
  HWND list = CreateWindowExW(0, u"RefusingList", u"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, owner, nullptr,
                              nullptr, nullptr);
  // The real list takes the viewer's list id, by which the window procedure above finds it. For a
  // child window the menu argument carries that id.
  CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 300, list,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLapList)), nullptr, nullptr);
  insertions = 0;
  // The second insertion is racer 1's lap of 62.98 s, which is therefore missing from the rows
  // below.
  refuseInsertion = 2;
  // The columns come first, because the rows fill them with their lap, split and speed.
  initLapColumns(list);
  fillLapList(list);
  EXPECT_EQ(listedRows(list), (Rows{kTwoRacers[0], kTwoRacers[2], kTwoRacers[3], kTwoRacers[4]}));
  EXPECT_EQ(rowCount, 4);
  const std::vector<const LapRow*> items = viewer_testing::itemRows(list);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i], &lapRows[i]) << "table and list in step";
  // Five rows copied 20 texts, and the refused row gave its four back at once, before the list was
  // cleared.
  EXPECT_EQ(CountingHeap::live(), 16);
  // No dialog closes in this test, so the rows are cleared by a direct call. Otherwise TearDown
  // would find 16 texts held.
  clearLapRows(list);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(rowCount, 0);
  // All 20 were handed out, which shows that the refused row had its texts copied before the
  // insertion was tried.
  EXPECT_EQ(CountingHeap::handedOut, 20);
  EXPECT_EQ(CountingHeap::live(), 0);
}

TEST_F(LapViewerTest, TheLastRowIsReachedWithKeysWheelAndScrollBar) {
  useOval();
  // The laps run from 61 s to 90 s, all different, so 01:30.00 belongs to lap 30 alone.
  for (int lap = 1; lap <= 30; ++lap) addLap(0, static_cast<Centiseconds>(6000 + lap * 100));
  // 30 rows with 7 shown put row 23 at the top when the list is at its end.
  const int lastTop = 30 - viewer_testing::kShownRows;
  struct Case {
    const char* how;
    Step scroll;
  };
  const Case cases[] = {
      {"End", [] { pressKey(VK_END); }},
      {"Page Down",
       [] {
         for (int i = 0; i < 5; ++i) pressKey(VK_NEXT);
       }},
      {"wheel", [] { testing_device::wheel(viewer_testing::rowPoint(viewerList(), 3, 2), -10); }},
      {"scroll bar thumb dragged to the bottom",
       [] {
         const RECT r = listRect();
         // Measured from the right edge: past the 2-pixel border and 8 pixels into the scroll bar.
         const int barX = r.right - 2 - 8;
         // The press lands just below the up arrow, where the thumb is while the list is at its
         // top.
         testing_device::mouse(device::InputKind::MouseDown, POINT{barX, r.top + 2 + 16 + 3});
         testing_device::mouse(device::InputKind::MouseMove, POINT{barX, r.bottom - 2 - 16});
         testing_device::mouse(device::InputKind::MouseUp, POINT{barX, r.bottom - 2 - 16});
       }},
      {"scroll bar's down arrow",
       [] {
         const RECT r = listRect();
         // Going one row at a time takes 23 clicks to reach the end. The further ones must leave
         // the list there.
         for (int i = 0; i < 30; ++i) clickAt(POINT{r.right - 2 - 8, r.bottom - 2 - 8});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    view({[this, &c] {
            // Each case opens the viewer anew, so every way of scrolling starts from the first
            // row.
            EXPECT_EQ(SendMessageW(viewerList(), LVM_GETTOPINDEX, 0, 0), 0);
            EXPECT_EQ(GetFocus(), viewerList()) << "the list has the keys";
            // Cleared after opening and before scrolling, so the texts found in the next step were
            // drawn because of the scroll.
            screen().clear();
            c.scroll();
          },
          [this, lastTop] {
            EXPECT_EQ(SendMessageW(viewerList(), LVM_GETTOPINDEX, 0, 0), lastTop);
            EXPECT_TRUE(screen().drewTextIn(u"01:30.00", listRect())) << "the last lap is shown";
            EXPECT_TRUE(screen().drewTextIn(u"30", listRect()));
          }});
  }
}

TEST_F(LapViewerTest, SaveDataExportsFromTheViewerWhichStaysOpenWithItsRows) {
  setUpWorkedExample();
  Rows before;
  HWND dialog = nullptr;
  view({[&] {
          before = listedRows(viewerList());
          // Kept for the next step, because viewer() gives null while the Save dialog is the
          // active window.
          dialog = viewer();
          testing_device::click(GetDlgItem(dialog, kLapSaveDataButton));
        },
        [&] {
          HWND save = top();
          EXPECT_EQ(testing_device::windowText(save), u"Save");
          EXPECT_EQ(GetWindow(save, GW_OWNER), dialog) << "owned by the viewer";
          testing_device::click(GetDlgItem(save, IDOK));
        },
        [&] {
          // The viewer must be the active window again, and the rows read now must match those
          // read before the export.
          ASSERT_NE(viewer(), nullptr) << "the viewer is open again";
          EXPECT_EQ(listedRows(viewerList()), before);
          EXPECT_EQ(rowCount, 2);
        }});
  EXPECT_EQ(document("Oval.csv"), export_testing::kWorkedExample);
  // Compares the rows with known texts as well, since two empty readings would also have been
  // equal.
  EXPECT_EQ(before, (Rows{u"1 1 01:05.32 22.0453", u"1 2 01:02.98 22.8644"}));
}

}  // namespace
