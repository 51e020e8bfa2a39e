// View Laps in the whole program: a race of two racers timed with clicks on their pages, then the
// viewer opened through the main window's command, sorted by each header, scrolled to its end,
// saved from its own button and closed with Escape, all inside the program's own loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/lap_viewer.h"
#include "app/racer_page.h"
#include "app/shell.h"
#include "res/resource.h"
#include "stopwatch/racer.h"
#include "tests/app/lap_viewer_support.h"
#include "tests/support/program_test.h"

namespace {

using program_testing::press;

using viewer_testing::listedColumn;
using viewer_testing::listedRows;
using viewer_testing::viewer;
using viewer_testing::viewerList;
using Rows = std::vector<std::u16string>;

class ViewLapsProgram : public program_testing::ProgramTest {};

// Reads the cells as numbers, so that the order checks compare 9 with 10 by value and not by their
// first character.
std::vector<double> numbers(const Rows& texts) {
  std::vector<double> values;
  for (const std::u16string& text : texts) values.push_back(wcstod(text.c_str(), nullptr));
  return values;
}

TEST_F(ViewLapsProgram, TheRaceIsListedSortedScrolledAndSavedFromTheViewer) {
  // The calls to at only schedule the clicks. Nothing runs until WinMain at the end enters the
  // program's loop, so the whole script has to be laid out first.
  storeEarlierSession();  // the Oval, kil/hour, two racers
  at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
  at(1, [] { press(0, kStartStopButton); });
  at(66.32, [] { press(0, kLapResetButton); });
  // Racer 1's second press of Start/Stop also ends the running lap: 66.32 - 1 gives 65.32 s and
  // 129.30 - 66.32 gives 62.98 s.
  at(129.30, [] { press(0, kStartStopButton); });
  // Racer 2: eight laps of 11, 12, 11.5, 12.5, 21, 12, 11.5 and 10.5 seconds.
  at(10, [] { press(1, kStartStopButton); });
  // Seven lap presses and the stop at 112 make eight laps. The last one runs from 101.5 to 112,
  // which is 10.5 s.
  for (double t : {21.0, 33.0, 44.5, 57.0, 78.0, 90.0, 101.5}) at(t, [] { press(1, kLapResetButton); });
  at(112, [] { press(1, kStartStopButton); });

  at(135, [] { program_testing::chooseMenu(u'F', u'V'); });
  // A failed ASSERT leaves only its own lambda, and a step that is never reached fails nothing by
  // itself. The counter lets the end of the test notice a script cut short.
  int ran = 0;
  const auto step = [&](double t, std::function<void()> body) {
    // The body is captured by value because step has returned by the time the loop runs it. The
    // counter can be captured by reference, since it lives until after WinMain.
    at(t, [&ran, body] {
      ++ran;
      body();
    });
  };
  step(135.1, [] {
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(GetWindow(viewer(), GW_OWNER), shell.mainWindow);
    // Racer 1's first lap shows the arithmetic: 400 m in 65.32 s is 6.1237 m/s, and times 3.6 that
    // is 22.0453 kil/hour.
    EXPECT_EQ(
        listedRows(viewerList()),
        (Rows{u"1 1 01:05.32 22.0453", u"1 2 01:02.98 22.8644", u"2 1 00:11.00 130.909", u"2 2 00:12.00 120",
              u"2 3 00:11.50 125.217", u"2 4 00:12.50 115.2", u"2 5 00:21.00 68.5714", u"2 6 00:12.00 120",
              u"2 7 00:11.50 125.217", u"2 8 00:10.50 137.143"}));
  });
  const auto clickHeader = [](int column) {
    testing_device::clickAt(viewer_testing::headerPoint(viewerList(), column));
  };
  // A click and its check are separate steps 0.1 s apart, so the program's loop runs between them
  // and can handle the click.
  step(135.2, [&] { clickHeader(3); });
  step(135.3, [] {
    const std::vector<double> speeds = numbers(listedColumn(viewerList(), 3));
    EXPECT_TRUE(std::is_sorted(speeds.begin(), speeds.end()));
    // Exact comparison works here because the value was parsed back from the six-digit text, not
    // taken from the computed speed.
    EXPECT_EQ(speeds.front(), 22.0453);
  });
  step(135.4, [&] { clickHeader(2); });
  step(135.5, [] {
    const Rows splits = listedColumn(viewerList(), 2);
    // Comparing the splits as text gives time order, because they all have the same width with
    // leading zeros.
    EXPECT_TRUE(std::is_sorted(splits.begin(), splits.end()));
    EXPECT_EQ(splits.front(), u"00:10.50");
    EXPECT_EQ(splits.back(), u"01:05.32");
  });
  step(135.6, [&] { clickHeader(1); });
  step(135.7, [] {
    const std::vector<double> laps = numbers(listedColumn(viewerList(), 1));
    // Laps 1 and 2 appear twice because both racers have them. Laps 3 to 8 belong to racer 2.
    EXPECT_EQ(laps, (std::vector<double>{1, 1, 2, 2, 3, 4, 5, 6, 7, 8}));
  });
  step(135.8, [&] { clickHeader(0); });
  step(135.9, [] {
    EXPECT_EQ(listedColumn(viewerList(), 0),
              (Rows{u"1", u"1", u"2", u"2", u"2", u"2", u"2", u"2", u"2", u"2"}));
  });
  step(136.0, [this] {
    // Forgets what was drawn so far, so the next step finds only text drawn from the End key on.
    screen().clear();
    testing_device::pressKey(VK_END);
  });
  step(136.1, [this] {
    // With ten rows and seven shown, the end of the list has row 3 at the top.
    EXPECT_EQ(SendMessageW(viewerList(), LVM_GETTOPINDEX, 0, 0), 10 - viewer_testing::kShownRows);
    RECT r{};
    GetWindowRect(viewerList(), &r);
    EXPECT_TRUE(screen().drewTextIn(u"8", r)) << "racer 2's last lap is the last row";
    testing_device::click(GetDlgItem(viewer(), kLapSaveDataButton));
  });
  step(136.2, [] {
    EXPECT_EQ(testing_device::windowText(top()), u"Save");
    testing_device::click(GetDlgItem(top(), IDOK));
  });
  step(136.3, [] {
    ASSERT_NE(viewer(), nullptr) << "the viewer stays open after the export";
    EXPECT_EQ(SendMessageW(viewerList(), LVM_GETITEMCOUNT, 0, 0), 10);
    EXPECT_EQ(rowCount, 10);
    testing_device::pressKey(VK_ESCAPE);
  });
  step(136.4, [] {
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_EQ(rowCount, 0);
    EXPECT_EQ(lapList, nullptr);
    EXPECT_TRUE(viewer_testing::noTextsHeld());
  });
  // Closing the main window ends the loop, which lets WinMain return and the checks below run.
  at(137, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  WinMain(nullptr, nullptr, nullptr, SW_SHOW);

  EXPECT_EQ(ran, 14) << "every step ran";
  const std::string file = document("Oval.csv");
  // The last text spans two lines, so lap 8 must be followed directly by the final time: 112 - 10
  // is 102 s, or 0:01:42.00.
  for (const char* line : {"1,01:05.32,22.0453\r\n", "Racer2,Vehicle,Comments,Date\r\n",
                           "1,00:11.00,130.909\r\n", "8,00:10.50,137.143\r\nFinalTime,0:01:42.00\r\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line;
}

}  // namespace
