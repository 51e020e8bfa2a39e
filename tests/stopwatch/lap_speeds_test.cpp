// The speed kept in a lap: recomputed for the lap length and unit it is given, whatever the current
// track says, in the unit of the racer's page; kept as it was where there is no speed to compute.
#include "stopwatch/lap_speeds.h"

#include <gtest/gtest.h>

#include "stopwatch/lap_statistics.h"
#include "store/settings.h"

namespace {

class LapSpeeds : public ::testing::Test {
 protected:
  void SetUp() override {
    // The race model only asks whether the racer has a page: any handle stands for one.
    racer.page = reinterpret_cast<HWND>(uintptr_t{1});
    racer.speedUnit = KilometersPerHour;
    // A current track other than the one the speeds are asked for.
    appSettings.track.lapLength = 1000;
    appSettings.track.distanceUnit = Yards;
  }
  void TearDown() override { appSettings = AppSettings{}; }

  RacerRecord racer{};
  LapNode lap{-1.0, 6532, nullptr, nullptr};
};

TEST_F(LapSpeeds, AreStoredForTheGivenLapLengthAndUnitNotTheCurrentTrack) {
  recomputeLapSpeed(racer, lap, 400, Meters);
  EXPECT_NEAR(lap.speed, 22.0453, 1e-4);
  double expected = 0;
  computeSpeed(racer, 6532, 400, Meters, expected);
  EXPECT_EQ(lap.speed, expected);

  recomputeLapSpeed(racer, lap, 400, Yards);
  EXPECT_NEAR(lap.speed, 20.1582, 1e-4) << "the distance unit given counts";
}

TEST_F(LapSpeeds, TakeTheUnitOfTheRacersPage) {
  racer.speedUnit = MinPerKilometer;
  recomputeLapSpeed(racer, lap, 400, Meters);
  EXPECT_NEAR(lap.speed, 2.72167, 1e-5);  // 65.32 s over 400 m: 2.72 minutes a kilometer
}

TEST_F(LapSpeeds, AreKeptWhereThereIsNoSpeedToCompute) {
  const struct {
    const char* what;
    void (*change)(RacerRecord& racer);
    int32_t distanceUnit;
  } cases[] = {
      {"no page", [](RacerRecord& r) { r.page = nullptr; }, Meters},
      {"no unit selected", [](RacerRecord& r) { r.speedUnit = -1; }, Meters},
      {"a distance unit out of range", [](RacerRecord&) {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RacerRecord changed = racer;
    c.change(changed);
    LapNode kept = lap;
    recomputeLapSpeed(changed, kept, 400, c.distanceUnit);
    EXPECT_EQ(kept.speed, -1.0);
  }
}

TEST_F(LapSpeeds, AreZeroOverALapLengthOfZero) {
  recomputeLapSpeed(racer, lap, 0, Meters);
  EXPECT_EQ(lap.speed, 0.0);
}

}  // namespace
