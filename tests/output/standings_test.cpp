// The standings as they are shown: the ranking (laps completed, then the reading of the press that
// completed the last one, then the racer's number), the gap each racer is shown and its name. The racers are
// records with the laps their presses made, as the state machine leaves them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/standings_text.h"
#include "store/settings.h"
#include "tests/stopwatch/race_model.h"

namespace {

// A racer started at `start` whose laps ended at these readings; a last reading of a stop leaves
// it stopped.
struct RacerLaps {
  Centiseconds start;
  std::vector<Centiseconds> ends;
  bool stopped = false;
};

void makeRacer(int index, const RacerLaps& laps) {
  RacerRecord& r = racers[index];
  r.state = laps.stopped ? Stopped : Running;
  r.startTime = laps.start;
  Centiseconds begin = laps.start;
  for (size_t k = 0; k < laps.ends.size(); ++k) {
    const Centiseconds lap = laps.ends[k] - begin;
    const bool last = k + 1 == laps.ends.size();
    appendLapNode(r, lap, 0.0,
                  LapEnd{laps.ends[k], k == 0 ? LapPress::Start : LapPress::Lap,
                         last && laps.stopped ? LapPress::Stop : LapPress::Lap});
    r.lapCount += 1;
    r.totalLapTime += lap;
    if (r.bestLap == 0 || lap < r.bestLap) r.bestLap = lap;
    begin = laps.ends[k];
  }
  if (r.lapCount) r.avgLap = r.totalLapTime / static_cast<Centiseconds>(r.lapCount);
}

TEST(Standings, RankByLapsThenTheEarlierLastPressThenTheRacerNumber) {
  constexpr Centiseconds kWrap = 0xFFFFFF00u;  // 256 hundredths before the clock wraps
  struct Case {
    const char* what;
    std::vector<RacerLaps> racers;
    Centiseconds now;
    std::vector<int> order;  // racer numbers, leader first
    std::vector<std::u16string> gaps;
  } cases[] = {
      {"more laps lead, whoever pressed first",
       {{0, {1000, 2000}}, {0, {900, 1800, 2700}}, {0, {500}}},
       3000,
       {2, 1, 3},
       {u"", u"+1 lap", u"+2 laps"}},
      {"on the same lap the earlier press leads, by the time between",
       {{0, {1000, 2231}}, {0, {1100, 2000}}},
       3000,
       {2, 1},
       {u"", u"+00:02.31"}},
      {"a tie goes to the lower number",
       {{0, {1000, 2000}}, {100, {1000, 2000}}, {0, {1000, 2000}}},
       3000,
       {1, 2, 3},
       {u"", u"+00:00.00", u"+00:00.00"}},
      {"racers without laps come last, by number",
       {{0, {}}, {0, {1500}}, {0, {}}},
       3000,
       {2, 1, 3},
       {u"", u"+1 lap", u"+1 lap"}},
      {"a stopped racer keeps its place by the laps its stop completed",
       {{0, {1000, 1900}, true}, {0, {1000}}},
       5000,
       {1, 2},
       {u"", u"+1 lap"}},
      {"nobody has a lap yet", {{0, {}}, {0, {}}}, 100, {1, 2}, {u"", u""}},
      {"readings across the clock's wrap",
       {{kWrap, {kWrap + 100, kWrap + 300}}, {kWrap, {kWrap + 200, kWrap + 250}}},
       kWrap + 400,
       {2, 1},
       {u"", u"+00:00.50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    race_model::freshRecords();
    appSettings.timerCount = static_cast<int32_t>(c.racers.size());
    for (size_t i = 0; i < c.racers.size(); ++i) makeRacer(static_cast<int>(i), c.racers[i]);
    const std::vector<Standing> standings = raceStandings(c.now, shownRacerCount());
    ASSERT_EQ(standings.size(), c.order.size());
    for (size_t i = 0; i < standings.size(); ++i) {
      EXPECT_EQ(standings[i].racer + 1, c.order[i]) << "position " << i + 1;
      EXPECT_EQ(standings[i].position, static_cast<int>(i) + 1);
      EXPECT_EQ(gapText(standings[i]), c.gaps[i]) << "position " << i + 1;
    }
  }
  race_model::freshRecords();
}

TEST(Standings, TheBestLapIsTheFirstOfItsTimeAndTheNameIsTheDriversElseTheRacers) {
  race_model::freshRecords();
  appSettings.timerCount = 2;
  makeRacer(0, {0, {1200, 2100, 3300, 4200}});  // laps 12, 9, 12 and 9 s: the best is lap 2
  std::u16string(u"Ana \u00c5s <b>").copy(racers[0].driver, kTextUnits - 1);
  const std::vector<Standing> standings = raceStandings(5000, shownRacerCount());
  EXPECT_EQ(standings[0].bestLap, 900u);
  EXPECT_EQ(standings[0].bestLapNumber, 2);
  EXPECT_EQ(standings[0].avgLap, 1050u);
  EXPECT_EQ(standings[0].total, 4200u);
  EXPECT_EQ(standings[1].bestLapNumber, 0);
  EXPECT_EQ(standingName(racers[0]), u"Ana \u00c5s <b>");
  EXPECT_EQ(standingName(racers[1]), u"Racer 2");
  race_model::freshRecords();
}

}  // namespace
