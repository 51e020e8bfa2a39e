// The split of a time into its parts and the text forms of times.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "stopwatch/racer.h"

namespace {

// One clock reading in hundredths of a second, the four parts it must split into and its two
// texts. The lap text has no hours field, so 360000 reads 1:00:00.00 running but 00:00.00 as a
// lap.
struct TimeCase {
  Centiseconds value;
  int32_t hours, minutes, seconds, hundredths;
  const char16_t* running;
  const char16_t* lap;
};

// The rows sit on both sides of the carries into seconds, minutes and hours. 367304 is 1 h
// (360000) with 7304 left, 1 min (6000) with 1304 left, then 13 s and 4 hundredths. The last row
// is the largest 32-bit reading, whose hours need five digits.
const TimeCase kTimeCases[] = {
    {0, 0, 0, 0, 0, u"0:00:00.00", u"00:00.00"},
    {1, 0, 0, 0, 1, u"0:00:00.01", u"00:00.01"},
    {99, 0, 0, 0, 99, u"0:00:00.99", u"00:00.99"},
    {100, 0, 0, 1, 0, u"0:00:01.00", u"00:01.00"},
    {5999, 0, 0, 59, 99, u"0:00:59.99", u"00:59.99"},
    {6000, 0, 1, 0, 0, u"0:01:00.00", u"01:00.00"},
    {359999, 0, 59, 59, 99, u"0:59:59.99", u"59:59.99"},
    {360000, 1, 0, 0, 0, u"1:00:00.00", u"00:00.00"},
    {367304, 1, 1, 13, 4, u"1:01:13.04", u"01:13.04"},
    {36000000, 100, 0, 0, 0, u"100:00:00.00", u"00:00.00"},
    {4294967295u, 11930, 27, 52, 95, u"11930:27:52.95", u"27:52.95"},
};

// googletest finds this by argument-dependent lookup, so it must stay in TimeCase's namespace; a
// failing case then names its reading.
void PrintTo(const TimeCase& c, std::ostream* os) {
  *os << c.value;
}

class TimeText : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeText, SplitsIntoUnreducedHoursAndTheirParts) {
  const TimeCase& c = GetParam();
  TimeParts parts = splitCentiseconds(c.value);
  EXPECT_EQ(parts.hours, c.hours);
  EXPECT_EQ(parts.minutes, c.minutes);
  EXPECT_EQ(parts.seconds, c.seconds);
  EXPECT_EQ(parts.hundredths, c.hundredths);
}

TEST_P(TimeText, FormatsRunningAndLapForms) {
  const TimeCase& c = GetParam();
  WCHAR text[kTimeTextUnits];
  int length = formatRunningTime(text, c.value);
  EXPECT_EQ(std::u16string(text), c.running);
  // The returned length leaves out the terminator.
  EXPECT_EQ(length, static_cast<int>(std::u16string(c.running).size()));
  length = formatLapTime(text, c.value);
  EXPECT_EQ(std::u16string(text), c.lap);
  EXPECT_EQ(length, static_cast<int>(std::u16string(c.lap).size()));
}

INSTANTIATE_TEST_SUITE_P(EdgeValues, TimeText, ::testing::ValuesIn(kTimeCases));

// The two forms are written digit by digit: they are what their printf formats give, for readings
// spread over the whole range of the clock (each hour width, every minute and second digit).
TEST(TimeTextForms, AreWhatTheirFormatsWrite) {
  WCHAR written[kTimeTextUnits], formatted[kTimeTextUnits];
  // The counter has 64 bits so that the step past 0xFFFFFFFF ends the loop; in 32 bits it would
  // wrap and go on.
  for (uint64_t value = 0; value <= 0xFFFFFFFFull; value = value * 3 + 7919) {
    const Centiseconds reading = static_cast<Centiseconds>(value);
    const TimeParts p = splitCentiseconds(reading);
    formatRunningTime(written, reading);
    wsprintfW(formatted, kRunningTimeFormat, p.hours, p.minutes, p.seconds, p.hundredths);
    ASSERT_EQ(std::u16string(written), std::u16string(formatted)) << reading;
    formatLapTime(written, reading);
    wsprintfW(formatted, kLapTimeFormat, p.minutes, p.seconds, p.hundredths);
    ASSERT_EQ(std::u16string(written), std::u16string(formatted)) << reading;
  }
}

TEST(TimeTextConstants, ResetTextsMatchTheFormsOfZero) {
  WCHAR text[kTimeTextUnits];
  formatRunningTime(text, 0);
  EXPECT_EQ(std::u16string(text), std::u16string(kResetDisplayText));
  // Comparing with literals too catches the constant and the format changing together.
  EXPECT_EQ(std::u16string(kResetDisplayText), u"0:00:00.00");
  wsprintfW(text, kLapCounterFormat, 0);
  EXPECT_EQ(std::u16string(text), std::u16string(kResetCounterText));
  EXPECT_EQ(std::u16string(kResetCounterText), u"000");
  // The Stop All counter is padded to two digits, where the lap counter above takes three.
  wsprintfW(text, kStopAllCounterFormat, 7);
  EXPECT_EQ(std::u16string(text), u"07");
}

}  // namespace
