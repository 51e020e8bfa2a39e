// The clock in hundredths of a second and the text forms of times.
#include "stopwatch/racer.h"

// Reads the time in hundredths of a second and turns such values into text. prepareClock sets this
// divisor once and readClock depends on it; while it is 0, readings come from the tick count. The
// two sources count from different starting points, so prepareClock has to run before the first
// reading that will be compared with later ones.
int64_t countsPerCentisecond = 0;

void prepareClock() {
  LARGE_INTEGER frequency{};
  if (!QueryPerformanceFrequency(&frequency)) frequency.QuadPart = 0;
  // A counter of 10,000,000 counts per second gives a divisor of 100,000.
  countsPerCentisecond = frequency.QuadPart / 100;
  // Under 100 counts per second (or a failed query) there is no usable divisor: readClock then
  // takes the tick count instead of dividing by zero.
  if (countsPerCentisecond < 1) countsPerCentisecond = 0;
}

Centiseconds readClock() {
  LARGE_INTEGER counter{};
  if (countsPerCentisecond > 0 && QueryPerformanceCounter(&counter))
    return static_cast<Centiseconds>(static_cast<uint64_t>(counter.QuadPart / countsPerCentisecond));
  return GetTickCount() / 10u;
}

// For 366125 the parts are 1 hour, 1 minute, 1 second and 25 hundredths. Hours are not reduced, so
// they take whatever is left.
TimeParts splitCentiseconds(Centiseconds value) {
  TimeParts parts;
  parts.hundredths = static_cast<int32_t>(value % 100u);
  parts.seconds = static_cast<int32_t>((value / 100u) % 60u);
  parts.minutes = static_cast<int32_t>((value / 6000u) % 60u);
  parts.hours = static_cast<int32_t>(value / 360000u);
  return parts;
}

void splitCentiseconds(Centiseconds value, int32_t& hours, int32_t& minutes, int32_t& seconds,
                       int32_t& hundredths) {
  TimeParts parts = splitCentiseconds(value);
  hours = parts.hours;
  minutes = parts.minutes;
  seconds = parts.seconds;
  hundredths = parts.hundredths;
}

int formatRunningTime(WCHAR* buffer, Centiseconds value) {
  TimeParts p = splitCentiseconds(value);
  return wsprintfW(buffer, kRunningTimeFormat, p.hours, p.minutes, p.seconds, p.hundredths);
}

// Minutes run on past 59 here: 366125 becomes "61:01.25".
int formatSplitTime(WCHAR* buffer, Centiseconds value) {
  return wsprintfW(buffer, u"%02u:%02u.%02u", value / 6000, (value / 100) % 60, value % 100);
}

int formatLapTime(WCHAR* buffer, Centiseconds value) {
  TimeParts p = splitCentiseconds(value);
  return wsprintfW(buffer, kLapTimeFormat, p.minutes, p.seconds, p.hundredths);
}

namespace {
// The returned string copies the text, so the local buffer may go; format must fit kTimeTextUnits,
// terminator included.
std::u16string textOf(int (*format)(WCHAR*, Centiseconds), Centiseconds value) {
  WCHAR text[kTimeTextUnits];
  format(text, value);
  return text;
}
}  // namespace

std::u16string runningTimeText(Centiseconds value) {
  return textOf(formatRunningTime, value);
}

std::u16string lapTimeText(Centiseconds value) {
  return textOf(formatLapTime, value);
}

std::u16string splitTimeText(Centiseconds value) {
  return textOf(formatSplitTime, value);
}
