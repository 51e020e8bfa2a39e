// The results window as an operator uses it: the race's board opened from the File menu over a
// running race, every row's running display the text its racer's page shows (the hold after a lap,
// a stop) ticking by its changed glyph cells only, the rest painted once per change of the race;
// a row selected by click or arrow keys, and closing showing that racer's page; every column whole
// on the narrow screen, and the lap chart in the racers' colours.
#include "app/results_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell.h"
#include "output/lap_chart.h"
#include "res/resource.h"
#include "stopwatch/standings.h"
#include "tests/support/program_test.h"

namespace {

using program_testing::chooseMenu;
using program_testing::pageText;
using testing_device::pressKey;

RECT screenRectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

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
                                          [](const auto& t) { return t.text == u"Last lap"; }));
  }
  // Where the latest paint wrote text, or -1.
  int topOf(const std::u16string& text) {
    for (auto it = screen().texts.rbegin(); it != screen().texts.rend(); ++it)
      if (it->text == text) return it->top;
    return -1;
  }
  bool drawn(const std::u16string& text) { return topOf(text) >= 0; }
  // Row by row, the board's running display is the one of the page of the racer ranked there.
  static void expectRowsShowThePages() {
    const std::vector<Standing> standings = raceStandings(readClock(), shownRacerCount());
    for (size_t row = 0; row < standings.size(); ++row) {
      const int racer = standings[row].racer;
      EXPECT_EQ(testing_device::windowText(resultsRowTime(static_cast<int>(row))),
                pageText(racer, kRunningTimeControl))
          << "row " << row + 1 << ", racer " << racer + 1;
    }
  }
  static int shownPage() {
    auto* page = reinterpret_cast<HWND>(SendMessageW(shell.sheetWindow, PSM_GETCURRENTPAGEHWND, 0, 0));
    for (int i = 0; i < kMaxRacers; ++i)
      if (racers[i].page == page) return i;
    return -1;
  }

  HWND opened = nullptr;
  int presents = 0;
};

TEST_F(ResultsWindow, TheBoardShowsEveryRacersDisplayAsItsPageAndRanksOncePerLap) {
  startRace();
  at(2, [] { chooseMenu(u'F', u'R'); });
  check(2.2, [this] {
    opened = resultsWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(testing_device::windowText(opened), u"Results");
    EXPECT_EQ(resultsSelectedRacer(), 0) << "the page shown was racer 1's";
    expectRowsShowThePages();
  });
  at(3, [this] {
    screen().clear();
    presents = screen().presentCount();
  });
  check(3.5, [this] {
    EXPECT_EQ(boardPaints(), 0) << "the board is not painted at a tick";
    EXPECT_GE(screen().presentCount() - presents, 40) << "but the running displays are, every hundredth";
    // Only the cells that changed: the hundredths and tenths, now and then a second.
    const RECT whole = screenRectOf(resultsRowTime(0));
    for (const auto& t : screen().texts)
      EXPECT_LT(t.clip.right - t.clip.left, (whole.right - whole.left) / 2) << "a whole display repainted";
    expectRowsShowThePages();
  });
  at(6, [] { pressKey('W'); });  // racer 2's first lap: 5 s
  check(6.2, [this] {
    EXPECT_EQ(boardPaints(), 1);
    EXPECT_LT(topOf(u"Racer 2"), topOf(u"Ann"));
    EXPECT_TRUE(drawn(u"00:05.00 (lap 1)"));
    EXPECT_TRUE(drawn(u"+1 lap"));
    EXPECT_EQ(testing_device::windowText(resultsRowTime(0)), u"0:00:05.00") << "the lap's hold";
    expectRowsShowThePages();
  });
  check(10.8, [] {
    EXPECT_EQ(testing_device::windowText(resultsRowTime(0)), u"0:00:05.00") << "still held";
    expectRowsShowThePages();
  });
  check(11.3, [] {
    EXPECT_NE(testing_device::windowText(resultsRowTime(0)), u"0:00:05.00") << "running again";
    expectRowsShowThePages();
  });
  at(12, [] { pressKey('Q'); });  // Ann's: 11 s, on racer 2's lap
  check(12.2, [this] {
    EXPECT_EQ(boardPaints(), 2);
    EXPECT_LT(topOf(u"Racer 2"), topOf(u"Ann"));
    EXPECT_TRUE(drawn(u"+00:06.00"));
  });
  at(13, [] { pressKey('Q'); });  // Ann's second lap puts her ahead
  check(13.2, [this] {
    EXPECT_EQ(boardPaints(), 3);
    EXPECT_LT(topOf(u"Ann"), topOf(u"Racer 2"));
    expectRowsShowThePages();
  });
  at(14, [] { program_testing::clickBarButton(kCmdStopAll); });
  check(14.2, [this] {
    EXPECT_EQ(boardPaints(), 4);
    EXPECT_TRUE(drawn(u"00:01.00 (unfinished)")) << "Ann's lap Stop All cut";
    EXPECT_TRUE(drawn(u"00:08.00 (unfinished)")) << "racer 2's";
    EXPECT_EQ(testing_device::windowText(resultsRowTime(0)), u"0:00:13.00") << "STOP's reading";
    expectRowsShowThePages();
  });
  // A row chosen with the arrow keys; opened again, it is the same window; Escape shows its page.
  at(15, [] {
    pressKey(VK_DOWN);
    pressKey(VK_DOWN);  // the last row stays selected
  });
  at(15.5, [] { chooseMenu(u'F', u'R'); });
  check(15.7, [this] {
    EXPECT_EQ(resultsWindow(), opened);
    EXPECT_EQ(resultsSelectedRacer(), 1);
    pressKey(VK_ESCAPE);
  });
  check(15.9, [] {
    EXPECT_EQ(resultsWindow(), nullptr);
    EXPECT_EQ(shownPage(), 1) << "racer 2's page";
  });
  // A click on Ann's band selects her; the close box shows her page.
  at(16, [] { chooseMenu(u'F', u'R'); });
  check(16.2, [] { EXPECT_EQ(resultsSelectedRacer(), 1) << "the page shown"; });
  at(16.4, [] {
    const RECT band = screenRectOf(resultsRowTime(0));
    testing_device::clickAt(POINT{band.left - 100, (band.top + band.bottom) / 2});
  });
  check(16.6, [] { EXPECT_EQ(resultsSelectedRacer(), 0); });
  at(16.8, [] { PostMessageW(resultsWindow(), WM_CLOSE, 0, 0); });
  check(17, [] {
    EXPECT_EQ(resultsWindow(), nullptr);
    EXPECT_EQ(shownPage(), 0);
  });
  finishAt(18);
}

TEST_F(ResultsWindow, TheNarrowScreenShowsEveryColumnWholeAndTheChartInTheRacersColours) {
  useScreen(SIZE{240, 320});
  startRace();
  at(3, [] { pressKey('Q'); });
  at(4, [] { pressKey('W'); });
  at(4.5, [] { pressKey('Q'); });
  at(5, [] { program_testing::clickBarButton(kCmdStopAll); });
  at(5.5, [] { chooseMenu(u'F', u'R'); });
  at(5.7, [this] {
    screen().clear();  // what the menu wrote
    InvalidateRect(resultsWindow(), nullptr, FALSE);
  });
  check(5.8, [this] {
    RECT client{};
    ASSERT_NE(resultsWindow(), nullptr);
    GetClientRect(resultsWindow(), &client);
    EXPECT_LE(client.right, 240);
    for (const char16_t* text : {u"Pos", u"Racer", u"Time", u"Laps", u"Last lap", u"Gap", u"Best lap", u"Ann",
                                 u"+1 lap", u"00:00.50 (unfinished)", u"00:01.00 (unfinished)",
                                 u"00:01.50 (lap 2)", u"00:03.00 (lap 1)", u"0:00:04.00"})
      EXPECT_TRUE(drawn(text)) << "not drawn whole: " << ::testing::PrintToString(std::u16string(text));
    for (const auto& t : screen().texts) EXPECT_EQ(t.text.find(u"..."), std::u16string::npos);
    for (int racer = 0; racer < 2; ++racer) {
      const COLORREF colour = kRacerLooks[racer].colour;
      EXPECT_TRUE(std::any_of(screen().fills.begin(), screen().fills.end(),
                              [&](const auto& f) { return f.color == colour; }))
          << "racer " << racer + 1 << "'s line and markers";
    }
    expectRowsShowThePages();
  });
  finishAt(6);
}

// Crowded charts, timed with the hot keys and drawn by the board: every text the chart writes (the
// axes, the legend, the laps off the scale) lies inside the window below the board, none meets
// another, and none is cut.
struct CrowdedRace {
  const char* what;
  SIZE screen;
  int racers;
  std::vector<std::pair<double, char>> laps;  // when, which racer's lap key
  std::vector<std::u16string> labels;         // what the chart must write, as often as listed
};

std::vector<std::pair<double, char>> lapsEvery(double first, double step, int count, const char* keys) {
  std::vector<std::pair<double, char>> laps;
  for (int k = 0; k < count; ++k)
    for (int r = 0; keys[r]; ++r) laps.emplace_back(first + k * step + r * 0.1, keys[r]);
  return laps;
}

std::vector<std::pair<double, char>> operator+(std::vector<std::pair<double, char>> a,
                                               const std::vector<std::pair<double, char>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const CrowdedRace kCrowdedRaces[] = {
    {"eight racers off the scale at lap 1",
     SIZE{640, 480},
     8,
     lapsEvery(61, 10, 5, "QWERTYUI"),
     {u"8 laps off the scale"}},
    {"one off the scale at the last lap",
     SIZE{640, 480},
     2,
     lapsEvery(11, 10, 5, "QW") + lapsEvery(91, 40, 1, "Q"),
     {u"00:40.00"}},
    {"two racers off the scale at one lap",
     SIZE{640, 480},
     2,
     lapsEvery(11, 10, 2, "QW") + lapsEvery(61, 10, 3, "QW"),
     {u"00:40.00", u"00:40.00"}},
    {"two racers at one lap on the narrow screen",
     SIZE{240, 320},
     2,
     lapsEvery(11, 10, 2, "QW") + lapsEvery(61, 10, 3, "QW"),
     {u"00:40.00", u"00:40.00"}},
    {"four racers off the scale at lap 1 on the narrow screen",
     SIZE{240, 320},
     4,
     lapsEvery(61, 10, 4, "QWER"),
     {u"4 laps off the scale"}},
};

class CrowdedChart : public ResultsWindow, public ::testing::WithParamInterface<CrowdedRace> {};

TEST_P(CrowdedChart, ItsLabelsNeverMeetAndNeverLeaveTheChart) {
  const CrowdedRace& race = GetParam();
  useScreen(race.screen);
  at(0.1, [&race] {
    HWND edit = GetFocus();
    ASSERT_EQ(GetDlgCtrlID(edit), kTimerCountEdit);
    SetWindowTextW(edit, std::u16string(1, static_cast<char16_t>(u'0' + race.racers)).c_str());
    testing_device::click(GetDlgItem(GetParent(edit), IDOK));
  });
  at(0.5, [] { chooseMenu(u'E', u'H'); });
  at(1, [] { pressKey('Z'); });
  double last = 1;
  for (const auto& [when, key] : race.laps) {
    at(when, [key = key] { pressKey(static_cast<UINT>(key)); });
    last = std::max(last, when);
  }
  at(last + 1, [] { chooseMenu(u'F', u'R'); });
  at(last + 1.2, [this] {
    screen().clear();
    InvalidateRect(resultsWindow(), nullptr, FALSE);
  });
  check(last + 1.3, [this, &race] {
    HWND board = resultsWindow();
    ASSERT_NE(board, nullptr);
    RECT client{};
    GetClientRect(board, &client);
    POINT origin{0, 0};
    ClientToScreen(board, &origin);
    const RECT lastRow = screenRectOf(resultsRowTime(race.racers - 1));
    const RECT chart{origin.x, lastRow.bottom + 2, origin.x + client.right, origin.y + client.bottom};
    HDC dc = GetDC(board);
    HGDIOBJ before = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    std::vector<std::pair<std::u16string, RECT>> boxes;
    for (const auto& t : screen().texts) {
      if (t.top < chart.top) continue;  // the board's
      SIZE size{};
      GetTextExtentPoint32W(dc, t.text.c_str(), static_cast<int>(t.text.size()), &size);
      boxes.emplace_back(t.text, RECT{t.x, t.top, t.x + size.cx, t.top + t.height});
    }
    SelectObject(dc, before);
    ReleaseDC(board, dc);
    for (const std::u16string& label : race.labels)
      EXPECT_GE(std::count_if(boxes.begin(), boxes.end(), [&](const auto& b) { return b.first == label; }),
                std::count(race.labels.begin(), race.labels.end(), label))
          << "not written as often: " << ::testing::PrintToString(label);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const auto& [text, box] = boxes[i];
      const std::string name = ::testing::PrintToString(text);
      EXPECT_EQ(text.find(u"..."), std::u16string::npos) << name << " is cut";
      EXPECT_TRUE(box.left >= chart.left && box.right <= chart.right && box.top >= chart.top &&
                  box.bottom <= chart.bottom)
          << name << " leaves the chart";
      for (size_t j = 0; j < i; ++j) {
        const RECT& other = boxes[j].second;
        EXPECT_FALSE(box.left < other.right && other.left < box.right && box.top < other.bottom &&
                     other.top < box.bottom)
            << name << " meets " << ::testing::PrintToString(boxes[j].first);
      }
    }
  });
  finishAt(last + 2);
}

INSTANTIATE_TEST_SUITE_P(Races, CrowdedChart, ::testing::ValuesIn(kCrowdedRaces),
                         [](const ::testing::TestParamInfo<CrowdedRace>& race) {
                           std::string name;
                           for (const char* c = race.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
