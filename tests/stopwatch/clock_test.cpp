// The clock divisor and the clock readings, on the device's virtual clock.
#include "platform/system/clock.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/system/clock_testing.h"
#include "stopwatch/racer.h"

namespace {

// Checks how the counter frequency becomes the global countsPerCentisecond in prepareClock, and
// how readClock turns counts into hundredths or falls back to the tick count. A test sets the
// virtual frequency before prepareClock, since the divisor is worked out there, and then places
// the clock in microseconds. TearDown zeroes the divisor so that no later test inherits it.
class Clock : public ::testing::Test {
 protected:
  void SetUp() override { device::useVirtualClock(true); }
  void TearDown() override {
    countsPerCentisecond = 0;
    device::useVirtualClock(false);
  }
};

struct FrequencyCase {
  int64_t frequency;
  int64_t divisor;
};

void PrintTo(const FrequencyCase& c, std::ostream* os) {
  *os << c.frequency << " counts per second";
}

class ClockDivisor : public Clock, public ::testing::WithParamInterface<FrequencyCase> {};

TEST_P(ClockDivisor, IsTheFrequencyOverAHundredOrZero) {
  device::setVirtualCounterFrequency(GetParam().frequency);
  // No case expects -1, so a divisor left unwritten fails even where zero is due.
  countsPerCentisecond = -1;
  prepareClock();
  EXPECT_EQ(countsPerCentisecond, GetParam().divisor);
}

// The division truncates: 199 gives 1 and 99 gives 0. A negative frequency gives 0, not -50.
INSTANTIATE_TEST_SUITE_P(Frequencies, ClockDivisor,
                         ::testing::Values(FrequencyCase{1000, 10}, FrequencyCase{3686400, 36864},
                                           FrequencyCase{1000000, 10000}, FrequencyCase{199, 1},
                                           FrequencyCase{100, 1}, FrequencyCase{99, 0}, FrequencyCase{50, 0},
                                           FrequencyCase{0, 0}, FrequencyCase{-5000, 0}));

TEST_F(Clock, ReadsTheCounterInHundredths) {
  device::setVirtualCounterFrequency(1000);
  prepareClock();
  device::setVirtualClock(12345678);  // 12.345678 s: 12345 counts
  EXPECT_EQ(readClock(), 1234u);
  device::setVirtualCounterFrequency(3686400);
  prepareClock();
  // The clock has not moved: about 45511107 counts over 36864 is again 1234.
  EXPECT_EQ(readClock(), 1234u);
}

TEST_F(Clock, KeepsTheLow32BitsOfALongCount) {
  device::setVirtualCounterFrequency(1000000);
  prepareClock();
  const int64_t hundredths = (int64_t{1} << 32) + 77;
  // A hundredth is 10000 microseconds; the 2^32 drops out and leaves 77.
  device::setVirtualClock(hundredths * 10000);
  EXPECT_EQ(readClock(), 77u);
}

TEST_F(Clock, ASlowCounterFallsBackToTheTickCount) {
  device::setVirtualCounterFrequency(50);
  prepareClock();
  ASSERT_EQ(countsPerCentisecond, 0);
  device::setVirtualClock(98765432);  // 98765 ms
  EXPECT_EQ(GetTickCount(), 98765u);
  EXPECT_EQ(readClock(), 9876u);
}

TEST_F(Clock, AnUnreadableCounterFallsBackToTheTickCount) {
  device::setVirtualCounterFrequency(1000);
  prepareClock();
  // The divisor stays 10, so only the failing read brings in the tick count: 4321 ms gives 432.
  device::setPerformanceCounterWorks(false);
  device::setVirtualClock(4321000);
  EXPECT_EQ(readClock(), 432u);
  device::setPerformanceCounterWorks(true);
  EXPECT_EQ(readClock(), 432u);
}

}  // namespace
