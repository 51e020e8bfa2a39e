// The speed and pace conversion on racer records: every cell of the table bit for bit, the worked
// example, the rules for zero, negative and out-of-range values, no speed that is no finite
// number, the judgement of a lap length, and the page texts' byte widening.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "stopwatch/lap_statistics.h"

namespace {

// A record timed in the unit a test gives it.
class SpeedTable : public ::testing::Test {
 protected:
  double speedOf(Centiseconds time, double distance, int32_t distanceUnit, double start = -7.0) {
    double result = start;
    computeSpeed(racer, time, distance, distanceUnit, result);
    return result;
  }
  RacerRecord racer{};
};

// Each cell's products in the order written, evaluated independently in double precision:
// 7321 centiseconds over 2.5 of each distance unit.
constexpr double kTable[6][4] = {
    {0x1.6507d0aed665fp+5, 0x1.86740da740da7p+5, 0x1.6d996925b8ba5p-5, 0x1.c6587f98bb2ccp-6},
    {0x1.86740da740da7p+5, 0x1.ab0144e8a1db6p+5, 0x1.8fd2ffa51f980p-5, 0x1.f0e0e5215149cp-6},
    {0x1.38e244dd272bdp-4, 0x1.1e19db6fb0cebp-4, 0x1.318cf73ff840cp+6, 0x1.ebbc7127f7e33p+6},
    {0x1.f789ab2af9bdbp-4, 0x1.cc6f57e86c59ap-4, 0x1.ebbc7127f7e33p+6, 0x1.8bafaf8bbd1d1p+7},
    {0x1.88f43606b6d89p+9, 0x1.ad7fa89e60f04p+9, 0x1.92628525986b1p-1, 0x1.f3c7bf8e677e0p-2},
    {0x1.e811111111111p+8, 0x1.0afeb16386415p+9, 0x1.f3c7bf8e677e0p-2, 0x1.36af5a0d69063p-2},
};

TEST_F(SpeedTable, EveryCellOfTheConversionTableIsBitExact) {
  for (int unit = 0; unit < 6; ++unit) {
    racer.speedUnit = unit;
    for (int distanceUnit = 0; distanceUnit < 4; ++distanceUnit)
      EXPECT_EQ(std::bit_cast<uint64_t>(speedOf(7321, 2.5, distanceUnit)),
                std::bit_cast<uint64_t>(kTable[unit][distanceUnit]))
          << "unit " << unit << ", distance unit " << distanceUnit;
  }
}

TEST_F(SpeedTable, WorkedExampleInEveryUnitForMetersAndKilometers) {
  // 1:30.00 over 400 meters, and over 0.4 kilometers, to ten significant digits.
  const char* expected[6] = {"0.3429", "0.375", "9.941939076", "16", "6.038426349", "3.75"};
  for (int unit = 0; unit < 6; ++unit) {
    racer.speedUnit = unit;
    for (auto [distance, distanceUnit] : {std::pair{400.0, 0}, std::pair{0.4, 2}}) {
      char digits[32] = {};
      _gcvt(speedOf(9000, distance, distanceUnit), 10, digits);
      EXPECT_STREQ(digits, expected[unit]) << "unit " << unit << ", distance unit " << distanceUnit;
    }
  }
}

TEST_F(SpeedTable, ZeroNegativeAndOutOfRangeRules) {
  racer.speedUnit = 3;
  EXPECT_EQ(speedOf(0, 400, 0), 0.0);     // no time
  EXPECT_EQ(speedOf(9000, 0.0, 0), 0.0);  // no distance
  EXPECT_EQ(speedOf(0, 400, 9), 0.0);     // zero comes before the unit checks
  EXPECT_DOUBLE_EQ(speedOf(9000, -400, 0),
                   -speedOf(9000, 400, 0));  // negative distances convert like any other
  EXPECT_EQ(speedOf(9000, 400, 4), -7.0);    // distance unit out of range: untouched
  EXPECT_EQ(speedOf(9000, 400, -1), -7.0);
  racer.speedUnit = -1;
  EXPECT_EQ(speedOf(9000, 400, 0), -7.0);  // nothing selected: untouched
}

TEST_F(SpeedTable, ASpeedOrPaceThatIsNoFiniteNumberCountsAsZero) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct Case {
    int unit;
    Centiseconds time;
    double distance;
    int32_t distanceUnit;
  } cases[] = {
      {MinPer100Yards, 9000, 1e-320, Meters},         // the pace overflows
      {MinPerMile, 1, 5e-324, Miles},                 // even over a hundredth
      {MinPerKilometer, 0xFFFFFFFF, 1e-306, Meters},  // over a long lap, not over a hundredth
      {MilesPerHour, 1, 1e308, Kilometers},           // the distance in feet overflows
      {KilometersPerHour, 9000, kInfinity, Meters},
      {KilometersPerHour, 9000, -kInfinity, Yards},
      {MilesPerHour, 9000, std::numeric_limits<double>::quiet_NaN(), Meters},
  };
  for (const Case& c : cases) {
    racer.speedUnit = c.unit;
    EXPECT_EQ(speedOf(c.time, c.distance, c.distanceUnit), 0.0)
        << "unit " << c.unit << ", " << c.time << " over " << c.distance << " in " << c.distanceUnit;
  }
}

TEST(LapLengthJudgement, SaysWhatTheLapLengthGivesTheSpeedsInItsUnit) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  using enum LapLengthSpeeds;
  const struct Case {
    double lapLength;
    int32_t distanceUnit;
    LapLengthSpeeds gives;
  } cases[] = {
      {400, Meters, Finite},
      {0.0001, Miles, Finite},
      {-400, Meters, Negative},
      {-1e-320, Meters, Negative},
      {0.0, Yards, Zero},
      {-0.0, Yards, Zero},
      {kInfinity, Meters, None},
      {-kInfinity, Meters, None},
      {std::numeric_limits<double>::quiet_NaN(), Meters, None},
      {1e-320, Meters, None},  // the paces overflow
      // Its speed over a hundredth overflows in miles, not in meters; with no unit, every unit counts.
      {1e304, Meters, Finite},
      {1e304, Miles, None},
      {1e304, -1, None},
      {400, -1, Finite},
  };
  for (const Case& c : cases)
    EXPECT_EQ(judgeLapLength(c.lapLength, c.distanceUnit), c.gives)
        << c.lapLength << " in " << c.distanceUnit;
}

TEST_F(SpeedTable, WidenTextCopiesBytesUpToItsLimit) {
  struct Case {
    const char* source;
    int limit;
    std::u16string expected;
  } cases[] = {
      {"12.34567891", 8, u"12.34567"},    {"1.5e-05", 8, u"1.5e-05"}, {"3.75", 8, u"3.75"}, {"abc", 0, u""},
      {"\xE9t\xE9", 8, u"\u00E9t\u00E9"},  // one unit per byte, by the byte's value
  };
  for (const Case& c : cases) {
    WCHAR out[20];
    std::fill(std::begin(out), std::end(out), u'#');
    widenText(c.source, out, c.limit);
    EXPECT_EQ(std::u16string(out), c.expected) << c.source;
  }
}

}  // namespace
