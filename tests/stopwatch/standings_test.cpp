// The ranking on racer records: laps completed, then the reading of the press that completed the
// last one (readings compared by their age, across the clock's wrap), then the racer's number; each
// racer's laps or time behind the leader, its best lap and which lap that was.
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

}  // namespace
