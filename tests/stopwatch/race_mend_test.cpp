// Mends on racer records alone: a lap press taken back, a missed one added, one given to the racer
// it was meant for, and each undone, with the facts each says; the refusals as facts; and the
// replay that makes a mended racer anew, which gives its page only the whole page at the end.
#include "stopwatch/race_mend.h"

#include <vector>

#include "tests/stopwatch/race_model.h"

namespace {

using race_model::RaceModel;

class RaceMend : public RaceModel {
 protected:
  // Racers 1 and 2 started at 1 s; racer 1 laps at 11, 12 and 25 s (12 s a press made twice),
  // racer 2 at 18 s; racer 3 never started. Then the clock stands at 30 s.
  void SetUp() override {
    RaceModel::SetUp();
    showRacers(3);
    clockAt(100);
    startStopPressed(racers[0], setup);
    startStopPressed(racers[1], setup);
    for (Centiseconds lap : {1100u, 1200u, 1800u, 2500u}) {
      clockAt(lap);
      lapResetPressed(racers[lap == 1800 ? 1 : 0], setup);
    }
    clockAt(3000);
    for (int i = 0; i < kMaxRacers; ++i) clearPageSteps(i);
  }
};

TEST_F(RaceMend, ATakenBackPressJoinsItsLapToTheNextAndUndoBringsItBack) {
  const MendResult result = takeBackLapPress(setup, 0, 2);
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(result.facts.fact, MendFact::LapsJoined);
  EXPECT_EQ(result.facts.racer, 0);
  EXPECT_EQ(result.facts.lap, 2);
  EXPECT_EQ(result.facts.time, 1400u);
  EXPECT_EQ(lapsOf(0), (std::vector<Centiseconds>{1000, 1400}));
  EXPECT_TRUE(racerSane(racers[0]));
  // The replay made the presses on a record of its own: the page is given the whole racer once.
  const std::span<const PageStep> steps = pageStepsOf(0);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().kind, PageStepKind::WholePage);
  for (const PageStep& step : steps.first(steps.size() - 1))
    EXPECT_TRUE(step.kind != PageStepKind::Item || step.item == PageItem::RunningTime)
        << "no item of the replay";
  const MendResult undone = undoLastChange(setup);
  EXPECT_TRUE(undone.changed);
  EXPECT_TRUE(undone.undone);
  EXPECT_EQ(undone.facts.fact, MendFact::LapsJoined) << "what was undone";
  EXPECT_EQ(lapsOf(0), (std::vector<Centiseconds>{1000, 100, 1300}));
  EXPECT_EQ(undoLastChange(setup).facts.fact, MendFact::NothingToUndo);
}

TEST_F(RaceMend, AMissedPressSplitsItsLapAndAPressMovesToTheRacerItWasMeantFor) {
  MendResult result = splitLap(setup, 1, 1, 800);
  EXPECT_EQ(result.facts.fact, MendFact::LapSplit);
  EXPECT_EQ(result.facts.time, 800u);
  EXPECT_EQ(result.facts.time2, 900u);
  EXPECT_EQ(lapsOf(1), (std::vector<Centiseconds>{800, 900}));
  // Racer 1's press at 12 s was racer 2's: it splits racer 2's second lap.
  result = giveLapPress(setup, 0, 2, 1);
  EXPECT_EQ(result.facts.fact, MendFact::PressGiven);
  EXPECT_EQ(result.facts.toRacer, 1);
  EXPECT_EQ(result.facts.toLap, 2);
  EXPECT_EQ(lapsOf(0), (std::vector<Centiseconds>{1000, 1400}));
  EXPECT_EQ(lapsOf(1), (std::vector<Centiseconds>{800, 300, 600}));
  EXPECT_TRUE(racerSane(racers[0]));
  EXPECT_TRUE(racerSane(racers[1]));
}

// What nothing is done for, as facts: the racer, the lap and the numbers a sentence needs.
TEST_F(RaceMend, ARefusalSaysWhyAsAFactAndChangesNothing) {
  clockAt(3100);
  startStopPressed(racers[1], setup);  // racer 2 stops: its last lap ends at a stop
  const std::vector<Centiseconds> before = lapsOf(0);
  const struct Case {
    MendResult result;
    MendFact fact;
    int racer, lap;
  } cases[] = {
      {takeBackLapPress(setup, 1, 0), MendFact::LapEndsAtStop, 1, 2},
      {takeBackLapPress(setup, 0, 7), MendFact::NoSuchLap, 0, 7},
      {takeBackLapPress(setup, 2, 0), MendFact::NoLaps, 2, 0},
      {takeBackLapPress(setup, 5, 0), MendFact::NoSuchRacer, 5, 0},
      {splitLap(setup, 0, 1, 1000), MendFact::SplitOutsideLap, 0, 1},
      {giveLapPress(setup, 0, 1, 0), MendFact::PressAlreadyThere, 0, 1},
      {giveLapPress(setup, 0, 1, 2), MendFact::NotRunningThen, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.result.changed) << static_cast<int>(c.fact);
    EXPECT_EQ(c.result.facts.fact, c.fact);
    EXPECT_EQ(c.result.facts.racer, c.racer) << static_cast<int>(c.fact);
    EXPECT_EQ(c.result.facts.lap, c.lap) << static_cast<int>(c.fact);
  }
  EXPECT_EQ(cases[4].result.facts.time, 1u);
  EXPECT_EQ(cases[4].result.facts.time2, 999u);
  EXPECT_EQ(cases[6].result.facts.toRacer, 2);
  EXPECT_EQ(lapsOf(0), before);
}

}  // namespace
