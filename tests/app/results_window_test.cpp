// The results window as an operator uses it: opened from the File menu over a running race, ranked
// and painted anew at every lap (and only then, not at every tick of the running times), every
// column whole on the narrow screen, and the lap chart in the racers' colours.
#include "app/results_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/shell.h"
#include "output/lap_chart.h"
#include "res/resource.h"
#include "tests/support/program_test.h"

namespace {

using program_testing::chooseMenu;
using testing_device::pressKey;

class ResultsWindow : public program_testing::ProgramTest {
 protected:
  // The earlier session's two racers (Ann in Kart 7, and racer 2) started at 1 s, Hot Keys on.
  void startRace() {
    storeEarlierSession();
    at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
    at(0.5, [] { chooseMenu(u'E', u'H'); });
    at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
  }
  // How often the board was painted since the record was cleared: its header is written once a paint.
  int boardPaints() {
    return static_cast<int>(std::count_if(screen().texts.begin(), screen().texts.end(),
                                          [](const auto& t) { return t.text == u"Best speed"; }));
  }
  // Where the latest paint wrote text, or -1.
  int topOf(const std::u16string& text) {
    for (auto it = screen().texts.rbegin(); it != screen().texts.rend(); ++it)
      if (it->text == text) return it->top;
    return -1;
  }
  bool drawn(const std::u16string& text) { return topOf(text) >= 0; }

  HWND opened = nullptr;
  int presents = 0;
};

TEST_F(ResultsWindow, RanksTheRacersAndIsPaintedOncePerLapNotAtEveryTick) {
  startRace();
  at(2, [] { chooseMenu(u'F', u'R'); });
  check(2.2, [this] {
    opened = resultsWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(testing_device::windowText(opened), u"Results");
  });
  at(3, [this] {
    screen().clear();
    presents = screen().presentCount();
  });
  check(5.9, [this] {
    EXPECT_EQ(boardPaints(), 0);
    EXPECT_EQ(screen().presentCount(), presents) << "the running times tick under it: nothing is painted";
  });
  at(6, [] { pressKey('W'); });  // racer 2's first lap: 5 s
  check(6.2, [this] {
    EXPECT_EQ(boardPaints(), 1);
    EXPECT_LT(topOf(u"Racer 2"), topOf(u"Ann"));
    EXPECT_TRUE(drawn(u"00:05.00 (lap 1)"));
    EXPECT_TRUE(drawn(u"+1 lap"));
    EXPECT_TRUE(drawn(u"Kart 7"));
  });
  at(7, [] { pressKey('Q'); });  // Ann's: 6 s, one later on the same lap
  check(7.2, [this] {
    EXPECT_EQ(boardPaints(), 2);
    EXPECT_LT(topOf(u"Racer 2"), topOf(u"Ann"));
    EXPECT_TRUE(drawn(u"+00:01.00"));
  });
  at(8, [] { pressKey('Q'); });  // Ann's second lap puts her ahead
  check(8.2, [this] {
    EXPECT_EQ(boardPaints(), 3);
    EXPECT_LT(topOf(u"Ann"), topOf(u"Racer 2"));
  });
  // Opened again, it is the same window; Escape closes it and the race runs on.
  at(9, [] { chooseMenu(u'F', u'R'); });
  check(9.2, [this] {
    EXPECT_EQ(resultsWindow(), opened);
    EXPECT_TRUE(IsWindow(opened));
    pressKey(VK_ESCAPE);
  });
  check(9.4, [] { EXPECT_EQ(resultsWindow(), nullptr); });
  finishAt(10);
}

TEST_F(ResultsWindow, TheNarrowScreenShowsEveryColumnWholeAndTheChartInTheRacersColours) {
  useScreen(SIZE{240, 320});
  startRace();
  at(3, [] { pressKey('Q'); });
  at(4, [] { pressKey('W'); });
  at(4.5, [] { pressKey('Q'); });
  at(5, [] { chooseMenu(u'F', u'R'); });
  at(5.2, [this] {
    screen().clear();  // what the menu wrote
    InvalidateRect(resultsWindow(), nullptr, FALSE);
  });
  check(5.3, [this] {
    RECT client{};
    ASSERT_NE(resultsWindow(), nullptr);
    GetClientRect(resultsWindow(), &client);
    EXPECT_LE(client.right, 240);
    for (const char16_t* text :
         {u"Pos", u"Racer", u"Vehicle", u"Laps", u"Total", u"Gap", u"Best lap", u"Avg lap", u"Best speed",
          u"Ann", u"Kart 7", u"+1 lap", u"0:00:03.50", u"00:01.50 (lap 2)", u"00:03.00 (lap 1)", u"00:01.75"})
      EXPECT_TRUE(drawn(text)) << "not drawn whole: " << ::testing::PrintToString(std::u16string(text));
    for (const auto& t : screen().texts) EXPECT_EQ(t.text.find(u"..."), std::u16string::npos);
    for (int racer = 0; racer < 2; ++racer) {
      const COLORREF colour = kRacerLooks[racer].colour;
      EXPECT_TRUE(std::any_of(screen().fills.begin(), screen().fills.end(),
                              [&](const auto& f) { return f.color == colour; }))
          << "racer " << racer + 1 << "'s line and markers";
    }
  });
  finishAt(6);
}

}  // namespace
