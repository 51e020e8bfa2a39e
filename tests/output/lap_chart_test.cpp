// The lap chart's time axis as a user wants it: the usual laps spread over the height, a pit stop
// on the top edge instead of squeezing them into a line, and at most a few marks on each axis.
#include "output/lap_chart.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/settings.h"
#include "tests/support/program_test.h"

namespace {

// Appending and counting go together here so that lapCount agrees with the list's length.
void giveLaps(int racer, const std::vector<Centiseconds>& laps) {
  for (Centiseconds lap : laps) {
    appendLapNode(racers[racer], lap, 0.0);
    racers[racer].lapCount += 1;
  }
}

// Each case gives the racers' laps and the axis expected from them. In the second, 9000 lies far
// from laps of 3050 to 3180, so the axis ends at 3250 and the pit stop is off the scale.
TEST(LapChartScale, SpreadsTheUsualLapsAndPutsOnesFarOffOnTheTopEdge) {
  struct Case {
    const char* what;
    std::vector<std::vector<Centiseconds>> laps;  // per racer
    Centiseconds low, high, timeStep;
    std::vector<Centiseconds> offScale;
  } cases[] = {
      {"no laps yet: the first minute", {{}, {}}, 0, 6000, 1000, {}},
      {"a pit stop among laps of about 31 s",
       {{3120, 3050, 3180, 9000, 3100}, {3070, 3090, 3110, 3060, 3130}},
       3050,
       3250,
       50,
       {9000}},
      {"laps of 10 to 20 s are all usual", {{1000, 2000, 1500}}, 1000, 2200, 200, {}},
      {"laps all alike span a second", {{4200, 4200, 4200}}, 4200, 4320, 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // giveLaps appends, so laps left from the case before would otherwise count in this one.
    program_testing::resetProgram();
    appSettings.timerCount = static_cast<int32_t>(c.laps.size());
    for (size_t r = 0; r < c.laps.size(); ++r) giveLaps(static_cast<int>(r), c.laps[r]);
    const ChartScale scale = lapChartScale();
    EXPECT_EQ(scale.low, c.low);
    EXPECT_EQ(scale.high, c.high);
    EXPECT_EQ(scale.timeStep, c.timeStep);
    // At most six steps: 1000 to 2200 by 200 just reaches that, 3050 to 3250 by 50 takes four.
    EXPECT_LE((scale.high - scale.low) / scale.timeStep, 6);
    for (const auto& laps : c.laps)
      for (Centiseconds lap : laps) {
        const bool off = std::find(c.offScale.begin(), c.offScale.end(), lap) != c.offScale.end();
        // Checks both directions: a listed lap must lie above the axis, and an unlisted one must
        // not. Either way its height stays within 0 and 1.
        EXPECT_EQ(lap > scale.high, off) << lap;
        EXPECT_GE(chartHeightOf(scale, lap), 0.0);
        EXPECT_LE(chartHeightOf(scale, lap), 1.0);
      }
  }
  program_testing::resetProgram();
}

// Ten laps still fit with a step of 1, eleven need 2, and 2000 laps by 200 give exactly ten
// numbers.
TEST(LapChartScale, TheLapAxisWritesAtMostTenNumbersAndTimesReadAsMinutesAndSeconds) {
  struct Case {
    int laps, step;
  } cases[] = {{1, 1}, {10, 1}, {11, 2}, {95, 10}, {2000, 200}};
  for (const Case& c : cases) {
    program_testing::resetProgram();
    appSettings.timerCount = 1;
    giveLaps(0, std::vector<Centiseconds>(static_cast<size_t>(c.laps), 3000));
    const ChartScale scale = lapChartScale();
    EXPECT_EQ(scale.lastLap, c.laps);
    EXPECT_EQ(scale.lapStep, c.step) << c.laps;
  }
  program_testing::resetProgram();
  // The second argument is the axis step: whole-second steps show no fraction, while a step of 50
  // adds tenths. 123456 is 20 min 34.56 s and reads 20:34, cut rather than rounded.
  EXPECT_EQ(chartTimeText(6000, 1000), u"1:00");
  EXPECT_EQ(chartTimeText(3050, 50), u"0:30.5");
  EXPECT_EQ(chartTimeText(123456, 30000), u"20:34");
}

}  // namespace
