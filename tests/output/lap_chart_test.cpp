// The lap chart's time axis as a user wants it: the usual laps spread over the height, a pit stop
// on the top edge instead of squeezing them into a line, and at most a few marks on each axis.
#include "output/lap_chart.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
      // The read-me's two examples: a lap over one and a half times the middle lap (20 s) is off the
      // scale only above the axis' top: 45 s is (the axis ends at 22 s); 31 s is not, the 29 s lap
      // taking the axis to 32 s.
      {"45 s among laps of 20 and 21 s", {{2000, 2000, 2000, 2100, 4500}}, 2000, 2200, 50, {4500}},
      {"31 s among laps of 20 and 29 s", {{2000, 2000, 2000, 2900, 3100}}, 2000, 3200, 200, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program_testing::resetProgram();
    appSettings.timerCount = static_cast<int32_t>(c.laps.size());
    for (size_t r = 0; r < c.laps.size(); ++r) giveLaps(static_cast<int>(r), c.laps[r]);
    const ChartScale scale = lapChartScale();
    EXPECT_EQ(scale.low, c.low);
    EXPECT_EQ(scale.high, c.high);
    EXPECT_EQ(scale.timeStep, c.timeStep);
    EXPECT_LE((scale.high - scale.low) / scale.timeStep, 6);
    for (const auto& laps : c.laps)
      for (Centiseconds lap : laps) {
        const bool off = std::find(c.offScale.begin(), c.offScale.end(), lap) != c.offScale.end();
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

bool intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool inside(const RECT& box, const RECT& plot) {
  return box.left >= plot.left && box.right <= plot.right && box.top >= plot.top && box.bottom <= plot.bottom;
}

// Crowded cases on a plot of 400 by 200 pixels (lines of 14, labels 50 wide, the single mark 120):
// every placed box inside the plot, none meeting another, each near its mark, or the single mark.
TEST(OffScaleLabels, NeverOverlapNeverLeaveThePlotOrGiveWayToOneMark) {
  const RECT plot{40, 10, 440, 210};
  constexpr int kWidth = 50, kLine = 14, kSummary = 120, kEdge = 5;
  auto at = [](std::initializer_list<int> xs) {
    std::vector<OffScaleMark> marks;
    for (int x : xs) marks.push_back(OffScaleMark{x, kWidth});
    return marks;
  };
  struct Case {
    const char* what;
    std::vector<OffScaleMark> marks;
    bool summarised;
  } cases[] = {
      {"one lap, centred under its mark", at({240}), false},
      {"one at the first lap: moved in from the left edge", at({40}), false},
      {"one at the last lap: moved in from the right edge", at({440}), false},
      {"two racers at one lap: stacked", at({200, 200}), false},
      {"three racers at one lap: three rows", at({200, 200, 200}), false},
      {"laps a few pixels apart: moved aside", at({100, 110, 300, 310}), false},
      {"ten laps at lap 1: one mark instead", at({40, 40, 40, 40, 40, 40, 40, 40, 40, 40}), true},
      {"a lap off the scale on every one of forty laps",
       [] {
         std::vector<OffScaleMark> marks;
         for (int k = 0; k < 40; ++k) marks.push_back(OffScaleMark{40 + k * 10, kWidth});
         return marks;
       }(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OffScaleLabels labels = placeOffScaleLabels(c.marks, plot, kEdge, kLine, kSummary);
    EXPECT_EQ(labels.summarised, c.summarised);
    if (c.summarised) {
      EXPECT_TRUE(labels.boxes.empty());
      EXPECT_TRUE(inside(labels.summary, plot));
      EXPECT_EQ(labels.summary.right - labels.summary.left, kSummary);
      continue;
    }
    ASSERT_EQ(labels.boxes.size(), c.marks.size());
    for (size_t i = 0; i < labels.boxes.size(); ++i) {
      const RECT& box = labels.boxes[i];
      EXPECT_TRUE(inside(box, plot)) << "label " << i;
      EXPECT_GE(box.top, plot.top + kEdge) << "under the triangles on the edge";
      EXPECT_LE(box.bottom, (plot.top + plot.bottom) / 2 + kLine) << "in the top half";
      EXPECT_LE(std::abs((box.left + box.right) / 2 - c.marks[i].x), 2 * kWidth) << "near its mark";
      for (size_t j = 0; j < i; ++j) EXPECT_FALSE(intersects(box, labels.boxes[j])) << i << " meets " << j;
    }
  }
  // A plot too small for even the single mark gets no label at all.
  const OffScaleLabels none =
      placeOffScaleLabels(at({50, 50, 50, 50}), RECT{0, 0, 100, 40}, kEdge, kLine, kSummary);
  EXPECT_TRUE(none.boxes.empty());
  EXPECT_FALSE(none.summarised);
  EXPECT_EQ(offScaleSummary(1), u"1 lap off the scale");
  EXPECT_EQ(offScaleSummary(10), u"10 laps off the scale");
}

}  // namespace
