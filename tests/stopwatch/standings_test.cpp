// The ranking on racer records: laps completed, then the reading of the press that completed the
// last one (readings compared by their age, across the clock's wrap), then the racer's number; each
// racer's laps or time behind the leader, its best lap and which lap that was. A lap is completed by
// a lap press or the racer's own STOP, never by Stop All.
#include "stopwatch/standings.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/stopwatch/race_model.h"

namespace {

using race_model::RaceModel;

class Standings : public RaceModel {
 protected:
  // Racer index started at reading start, lapping at these readings (its last one a stop, when
  // stopped), each press made at its own reading.
  void timeRacer(int index, Centiseconds start, const std::vector<Centiseconds>& ends, bool stopped = false) {
    clockAt(start);
    startStopPressed(racers[index], setup);
    for (size_t k = 0; k < ends.size(); ++k) {
      clockAt(ends[k]);
      (stopped && k + 1 == ends.size() ? startStopPressed : lapResetPressed)(racers[index], setup);
    }
  }
};

TEST_F(Standings, RankByLapsThenTheEarlierLastPressThenTheNumber) {
  showRacers(4);
  // Racer 4 has three laps; racers 2 and 3 two each, racer 2's second earlier; racer 1 none.
  timeRacer(3, 0, {900, 1800, 2700});
  timeRacer(1, 2800, {3000, 4231});
  timeRacer(2, 4300, {4400, 4500}, true);
  const std::vector<Standing> standings = raceStandings(5000, setup.shownRacers);
  ASSERT_EQ(standings.size(), 4u);
  const int order[] = {3, 1, 2, 0};
  const int lapsBehind[] = {0, 1, 1, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(standings[i].racer, order[i]) << "position " << i + 1;
    EXPECT_EQ(standings[i].position, i + 1);
    EXPECT_EQ(standings[i].lapsBehind, lapsBehind[i]) << "position " << i + 1;
  }
  EXPECT_EQ(standings[2].laps, 2);
  EXPECT_EQ(standings[0].bestLap, 900u);
  EXPECT_EQ(standings[0].bestLapNumber, 1);
  EXPECT_EQ(standings[1].timeBehind, 0u) << "a lap behind: no time";
  EXPECT_EQ(standings[2].total, 200u) << "racer 3's laps, its stop's one too";
}

TEST_F(Standings, OnTheLeadersLapTheGapIsTheTimeBetweenTheirPresses) {
  showRacers(2);
  constexpr int64_t kWrap = 0xFFFFFF00;  // 256 hundredths before the clock wraps
  clockAt(kWrap);
  startAll(setup);
  for (auto [at, racer] : {std::pair{kWrap + 100, 1}, {kWrap + 200, 0}, {kWrap + 250, 0}, {kWrap + 300, 1}}) {
    clockAt(at);
    lapResetPressed(racers[racer], setup);
  }
  const std::vector<Standing> standings =
      raceStandings(static_cast<Centiseconds>(kWrap + 400), setup.shownRacers);
  EXPECT_EQ(standings[0].racer, 0) << "its second lap was pressed first, before the wrap";
  EXPECT_EQ(standings[1].lapsBehind, 0);
  EXPECT_EQ(standings[1].timeBehind, 50u);
}

// One step of a race: a press on a racer's page, or on the bar for every racer.
struct Step {
  int64_t at;  // after the case's start
  char press;  // 'S' the racer's START/STOP, 'L' its LAP, 'A' Start All, 'X' Stop All
  int racer = 0;
};
// A racer's line of the standings, position by position.
struct Line {
  int racer;
  int laps;
  Centiseconds bestLap;
  int bestLapNumber;
  Centiseconds timeBehind;  // on the leader's lap
  Centiseconds unfinished;  // the lap Stop All cut last; 0 for none
};
struct RankingCase {
  const char* name;
  int64_t start;  // the clock's reading, later for each case: the clock never runs back
  int shown;
  std::vector<Step> steps;
  int64_t now;  // after the start
  std::vector<Line> lines;
};

constexpr int64_t kWrap = 0xFFFFFF00;  // 256 hundredths before the clock wraps

const RankingCase kRankingCases[] = {
    {"Stop All cuts laps: no lap, no best lap, no tie on a fragment",
     10000,
     3,
     {{0, 'A'}, {300, 'L', 2}, {600, 'L', 1}, {800, 'X'}},
     900,
     {{2, 1, 300, 1, 0, 500}, {1, 1, 600, 1, 300, 200}, {0, 0, 0, 0, 0, 800}}},
    {"the part Stop All cut belongs to the lap the next press completes",
     20000,
     2,
     {{0, 'A'}, {1000, 'L', 0}, {1500, 'X'}, {2000, 'A'}, {2600, 'L', 0}, {2700, 'L', 1}},
     3000,
     {{0, 2, 1000, 1, 0, 0}, {1, 1, 2200, 1, 0, 0}}},
    {"the racer's own STOP completes a lap; a stopped racer has nothing for Stop All to cut",
     30000,
     2,
     {{0, 'A'}, {950, 'L', 1}, {1000, 'L', 0}, {1900, 'S', 0}, {2000, 'X'}},
     2100,
     {{0, 2, 900, 2, 0, 0}, {1, 1, 950, 1, 0, 1050}}},
    {"level on laps: the earlier completing press, then the lower number",
     40000,
     4,
     {{0, 'A'}, {990, 'L', 1}, {1000, 'L', 0}, {1990, 'L', 1}, {2000, 'L', 0}, {2100, 'X'}},
     2200,
     {{1, 2, 990, 1, 0, 110}, {0, 2, 1000, 1, 10, 100}, {2, 0, 0, 0, 0, 2100}, {3, 0, 0, 0, 0, 2100}}},
    {"no laps at all: by number",
     50000,
     3,
     {},
     500,
     {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}}},
    {"across the clock's wrap: the press before it is the earlier; a fragment joins the next lap",
     kWrap,
     2,
     {{0, 'A'}, {200, 'L', 0}, {300, 'L', 1}, {400, 'X'}, {500, 'A'}, {560, 'L', 1}, {600, 'L', 0}},
     700,
     {{1, 2, 160, 2, 0, 0}, {0, 2, 200, 1, 40, 0}}},
};

TEST_F(Standings, TheRankingRule) {
  for (const RankingCase& c : kRankingCases) {
    SCOPED_TRACE(c.name);
    race_model::freshRecords();
    clockAt(c.start);
    showRacers(c.shown, static_cast<Centiseconds>(c.start));
    for (const Step& step : c.steps) {
      clockAt(c.start + step.at);
      switch (step.press) {
        case 'S':
          startStopPressed(racers[step.racer], setup);
          break;
        case 'L':
          lapResetPressed(racers[step.racer], setup);
          break;
        case 'A':
          startAll(setup);
          break;
        case 'X':
          stopAll(setup);
          break;
      }
    }
    const std::vector<Standing> standings =
        raceStandings(static_cast<Centiseconds>(c.start + c.now), setup.shownRacers);
    ASSERT_EQ(standings.size(), c.lines.size());
    for (size_t k = 0; k < c.lines.size(); ++k) {
      SCOPED_TRACE("position " + std::to_string(k + 1));
      const Standing& s = standings[k];
      const Line& want = c.lines[k];
      EXPECT_EQ(s.position, static_cast<int>(k) + 1);
      EXPECT_EQ(s.racer, want.racer);
      EXPECT_EQ(s.laps, want.laps);
      EXPECT_EQ(s.bestLap, want.bestLap);
      EXPECT_EQ(s.bestLapNumber, want.bestLapNumber);
      EXPECT_EQ(s.timeBehind, want.timeBehind);
      EXPECT_EQ(s.hasUnfinished, want.unfinished != 0);
      EXPECT_EQ(s.unfinished, want.unfinished);
    }
  }
}

}  // namespace
